// Movies loaded inside movies: loaders within loaders stop at a small depth naming the chain, all
// loaded movies share one budget, and pages are read on a worker within a page's own limits.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "stage/display/clip.h"
#include "stage/display/loader.h"
#include "stage/display/page_view.h"
#include "stage/movie/memory_files.h"
#include "stage/movie/movie_budget.h"
#include "stage/player.h"

namespace {

using ::testing::HasSubstr;

// Loads the movie its setting names as soon as it is shown, as the unit's textbook host does.
class Host : public stage::Behaviour {
 public:
  explicit Host(stage::Clip& self) {
    self.setFrameAction(1, [&self] {
      self.stop();
      auto* loader =
          static_cast<stage::Loader*>(self.addChild(std::make_unique<stage::Loader>(self.host())));
      loader->setName("inner");
      (void)loader->load(self.setting("movie").value_or(""));
    });
  }
};

std::string movie(const std::string& root, const std::string& body) {
  return "<movie width=\"600\" height=\"850\" fps=\"24\" root=\"" + root + "\">\n" + body +
         "\n</movie>";
}

const std::string kHome = movie("Home", "<clip name=\"Home\"/>");

// A root that counts `frames` times 11,111 objects, of which one frame's worth is ever made.
std::string largeMovie(int frames) {
  std::string body = "<shape name=\"Dot\"><rect x=\"0\" y=\"0\" w=\"1\" h=\"1\"/></shape>\n";
  const char* levels[] = {"Dot", "Ten", "Hundred", "Thousand", "TenThousand"};
  for (int l = 1; l < 5; ++l) {
    body += std::string("<clip name=\"") + levels[l] + "\">";
    for (int i = 0; i < 10; ++i) body += std::string("<place symbol=\"") + levels[l - 1] + "\"/>";
    body += "</clip>\n";
  }
  body += "<clip name=\"Large\" frames=\"" + std::to_string(frames) + "\">";
  for (int f = 1; f <= frames; ++f)
    body += "<place symbol=\"TenThousand\" frames=\"" + std::to_string(f) + "\"/>";
  return movie("Large", body + "</clip>");
}

class NestedMovies : public ::testing::Test {
 protected:
  NestedMovies() { registry.add<Host>("Host"); }

  stage::Stage& open(stage::Files& from) {
    player = std::make_unique<stage::Player>(from, registry, stage::Services{});
    EXPECT_TRUE(player->open("home.movie").ok());
    return player->stage();
  }
  stage::Loader& addLoader(stage::Stage& st) {
    return *static_cast<stage::Loader*>(st.root()->addChild(std::make_unique<stage::Loader>(st)));
  }

  stage::BehaviourRegistry registry;
  stage::MemoryFiles files;
  std::unique_ptr<stage::Player> player;
};

TEST_F(NestedMovies, AMovieLoadingItselfStopsAtTheDepthLimitNamingTheChain) {
  files.put("home.movie", kHome);
  files.put("self.movie", movie("Self",
                                "<clip name=\"Self\" class=\"Host\">"
                                "<setting name=\"movie\" value=\"self.movie\"/></clip>"));
  stage::Stage& st = open(files);
  (void)addLoader(st).load("self.movie");
  st.advanceFrames(20);
  // Down the chain: each loaded movie's root holds the next loader.
  int loaded = 0;
  auto* last = dynamic_cast<stage::Loader*>(st.root()->children().back().get());
  while (last && last->state() == stage::LoadState::Loaded) {
    ++loaded;
    last = dynamic_cast<stage::Loader*>(last->children().front()->child("inner"));
  }
  EXPECT_EQ(loaded, stage::Loader::kNesting);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->state(), stage::LoadState::Failed);
  EXPECT_THAT(last->failure(), HasSubstr("more than 4 movies loaded one inside another"));
  EXPECT_THAT(last->failure(),
              HasSubstr("(inside self.movie > self.movie > self.movie > self.movie)"));
}

TEST_F(NestedMovies, AllLoadedMoviesShareOneBudgetGivenBackOnUnload) {
  files.put("home.movie", kHome);
  files.put("large.movie", largeMovie(14));  // 155,555 objects counted
  stage::Stage& st = open(files);
  stage::Loader* loaders[3];
  for (auto*& l : loaders) {
    l = &addLoader(st);
    (void)l->load("large.movie");
  }
  st.advanceFrames(1);
  EXPECT_EQ(loaders[0]->state(), stage::LoadState::Loaded);
  EXPECT_EQ(loaders[1]->state(), stage::LoadState::Loaded);
  EXPECT_EQ(loaders[2]->state(), stage::LoadState::Failed);
  EXPECT_THAT(loaders[2]->failure(), HasSubstr("would pass what the movies loaded at once"));
  loaders[0]->unload();
  st.flushTrash();
  (void)loaders[2]->load("large.movie");
  st.advanceFrames(1);
  EXPECT_EQ(loaders[2]->state(), stage::LoadState::Loaded);
  player.reset();
}

TEST(MovieBudget, TakesSharesAndGetsThemBack) {
  stage::MovieBudget budget(100, 1000);
  stage::Movie small, many, wide;
  small.objects = 60, small.pixels = 10;
  many.objects = 50;
  wide.pixels = 1001;
  auto first = budget.take(small);
  ASSERT_TRUE(first.ok());
  EXPECT_FALSE(budget.take(many).ok());
  EXPECT_FALSE(budget.take(wide).ok());
  first = stage::Error{};  // the share goes back with its token
  EXPECT_EQ(budget.objectsLeft(), 100);
  EXPECT_EQ(budget.pixelsLeft(), 1000);
  EXPECT_TRUE(budget.take(many).ok());
}

// Files where one name is held back until the test lets it go, like a slow disk.
class GatedFiles : public stage::MemoryFiles {
 public:
  stage::Result<std::string> read(const std::string& name) const override {
    if (name == gated) {
      std::unique_lock lock(mutex_);
      opened_.wait(lock, [this] { return open_; });
    }
    return MemoryFiles::read(name);
  }
  void letGo() {
    std::lock_guard lock(mutex_);
    open_ = true;
    opened_.notify_all();
  }
  std::string gated;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable opened_;
  bool open_ = false;
};

const std::string kPage = movie("Page",
                                "<clip name=\"Page\"><text name=\"heading\" width=\"500\">"
                                "x</text></clip>");
const std::string kPlaceholder = movie(
    "Missing", "<clip name=\"Missing\"><text name=\"pageName\" width=\"500\"> </text></clip>");

// The page asked for is read off the stage's thread: the frames go on and the page before stays
// shown until the new one is in.
TEST_F(NestedMovies, APageIsReadOnAWorkerWhileThePageBeforeStaysShown) {
  GatedFiles gated;
  gated.put("home.movie", kHome);
  gated.put("a.movie", kPage);
  gated.put("b.movie", kPage);
  gated.put("missing.movie", kPlaceholder);
  gated.gated = "b.movie";
  stage::Stage& st = open(gated);
  auto* view = static_cast<stage::PageView*>(st.root()->addChild(std::make_unique<stage::PageView>(
      st, stage::PageGeometry{{0, 0, 60, 85}, 600, 850}, "missing.movie")));
  auto settle = [&](stage::Node& page) {
    for (int i = 0; i < 500 && !page.visible(); ++i) {
      st.advanceFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  };
  view->show("a.movie", "A");
  stage::Node* a = view->child("shown");
  settle(*a);
  ASSERT_TRUE(a->visible());

  view->show("b.movie", "B");
  stage::Node* b = view->child("shown");
  ASSERT_NE(b, a);
  st.advanceFrames(24);  // a second of frames while the file is held back
  EXPECT_TRUE(a->visible());
  EXPECT_EQ(a->name(), "previous");
  EXPECT_FALSE(b->visible());
  gated.letGo();
  settle(*b);
  EXPECT_TRUE(b->visible());
  EXPECT_FALSE(a->visible());
  EXPECT_EQ(a->name(), "cached");
}

// A page is a picture: a class, a file or a root larger than a page needs, or a textbook inside
// its own page, are refused with the reason, and the placeholder shows.
TEST_F(NestedMovies, APageOutsideAPagesLimitsShowsThePlaceholderAndSaysWhy) {
  registry.add<Host>("BookMain");
  files.put("home.movie", kHome);
  files.put("missing.movie", kPlaceholder);
  files.put("class.movie", movie("P",
                                 "<clip name=\"P\" class=\"BookMain\">"
                                 "<setting name=\"movie\" value=\"class.movie\"/></clip>"));
  files.put("large.movie", kPage + std::string(1 << 20, ' '));
  files.put("many.movie", largeMovie(2));
  struct Case {
    const char* page;
    const char* why;
  };
  const Case cases[] = {
      {"class.movie", "behaviour class \"BookMain\" in a movie that is drawn, never played"},
      {"large.movie", "is larger than 256 KB"},
      {"many.movie", "the root makes 22223 objects, more than the 5000"},
      {"absent.movie", "no such file"},
  };
  stage::Stage& st = open(files);
  player->movies().waitForReads(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    std::vector<std::string> failures;
    auto* view =
        static_cast<stage::PageView*>(st.root()->addChild(std::make_unique<stage::PageView>(
            st, stage::PageGeometry{{0, 0, 60, 85}, 600, 850}, "missing.movie")));
    view->onPageFailed([&](const std::string& why) { failures.push_back(why); });
    view->show(c.page, "P");
    st.advanceFrames(3);
    stage::Node* shown = view->child("shown");
    ASSERT_TRUE(shown->visible());
    ASSERT_FALSE(shown->children().empty());
    EXPECT_EQ(shown->children().front()->symbol(), "Missing");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_THAT(failures[0], HasSubstr(c.why));
  }
}

}  // namespace
