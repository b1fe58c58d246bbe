// The textbook's start-up: its library from the copy kept in the user's cache folder, the download
// address or the application folder, taken only on the expected digest, standalone and inside the
// unit's host.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "stage/platform/digest.h"
#include "tests/driver_session.h"
#include "tests/file_text.h"
#include "tests/http_test_server.h"

namespace {

using testing_support::AppDirCopy;
using testing_support::distText;
using testing_support::DriverSession;
using testing_support::fileText;
using testing_support::HttpTestServer;

const std::string kMovie = "book_u2_all.movie";
const std::string kPack = "book-fonts.pack";
const std::string kRefused = "libraryAddress=http://127.0.0.1:1/" + kPack;

std::string tampered() {
  std::string bytes = distText(kPack);
  bytes[bytes.size() / 2] ^= 1;
  return bytes;
}

// The user's cache folder of one test: empty at first, removed at the end.
class CacheFolder {
 public:
  CacheFolder() {
    std::string tmpl = std::filesystem::path(DIST_DIR).parent_path().string() + "/cache-XXXXXX";
    dir_ = mkdtemp(tmpl.data());
  }
  ~CacheFolder() { std::filesystem::remove_all(dir_); }
  const std::string& dir() const { return dir_; }
  // Where the pack is kept, by its digest.
  std::filesystem::path pack() const {
    return std::filesystem::path(dir_) / *stage::sha256Hex(distText(kPack));
  }

 private:
  std::string dir_;
};

void expectScreen(DriverSession& d, const std::string& startup) {
  EXPECT_EQ(d.frame(startup), 2);
  EXPECT_EQ(d.find(startup + "/book")["symbol"], "BookMain");
  EXPECT_FALSE(d.exists(startup + "/loading"));
}

void expectUnavailable(DriverSession& d, const std::string& startup) {
  EXPECT_EQ(d.frame(startup), 1);
  EXPECT_FALSE(d.exists(startup + "/book"));
  auto message = d.find(startup + "/unavailable");
  EXPECT_EQ(message["visible"], true);
  EXPECT_EQ(message["onStage"], true);
  EXPECT_THAT(message["text"].get<std::string>(), ::testing::HasSubstr("تعذر فتح الكتاب"));
  auto loading = d.find(startup + "/loading");
  EXPECT_EQ(loading["playing"], false);
  EXPECT_EQ(loading["visible"], false);
}

TEST(BookStartup, RefusedAddressFallsBackToTheLocalCopy) {
  DriverSession d({"--movie", kMovie, "--setting", kRefused});
  EXPECT_EQ(d.frame(""), 1);
  EXPECT_EQ(d.find("loading")["playing"], true);
  EXPECT_FALSE(d.exists("book"));
  d.wait(1000);
  expectScreen(d, "");
  EXPECT_TRUE(d.state()["debugLines"].empty());
}

TEST(BookStartup, TakesTheFirstSourceWhoseCopyHasTheExpectedDigest) {
  struct Case {
    const char* what;
    std::string served, local;  // empty local: the file is removed
    bool opens;
  };
  const Case cases[] = {
      {"good download, local broken", distText(kPack), "broken", true},
      {"tampered download, local good", tampered(), distText(kPack), true},
      {"tampered download, no local copy", tampered(), "", false},
      {"both tampered", tampered(), tampered(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HttpTestServer server;
    server.answer("/" + kPack, {200, c.served, "", false});
    std::vector<std::pair<std::string, std::string>> files;
    if (!c.local.empty()) files.emplace_back(kPack, c.local);
    AppDirCopy app(files,
                   c.local.empty() ? std::vector<std::string>{kPack} : std::vector<std::string>{});
    CacheFolder cache;
    DriverSession d({"--app-dir", app.dir(), "--movie", kMovie, "--setting",
                     "libraryAddress=" + server.url("/" + kPack), "--cache-dir", cache.dir()});
    d.wait(2000);
    EXPECT_EQ(server.requests("/" + kPack), 1);
    // Whichever source gave it, the accepted copy is kept for later runs, and nothing else is.
    EXPECT_EQ(fileText(cache.pack()), c.opens ? distText(kPack) : "");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cache.dir()), {}), c.opens ? 1 : 0);
    if (c.opens) {
      expectScreen(d, "");
    } else {
      expectUnavailable(d, "");
      auto lines = d.state()["debugLines"];
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_THAT(lines[0].get<std::string>(), ::testing::HasSubstr("SHA-256"));
    }
  }
}

// A later run takes the kept copy without asking the network, once its digest checks again; a kept
// copy that no longer has it is thrown away and the download address asked as before.
TEST(BookStartup, LaterRunsTakeTheKeptCopyOnItsDigest) {
  struct Case {
    const char* what;
    std::string kept;
    int requests;
  };
  const Case cases[] = {
      {"kept copy good", distText(kPack), 0},
      {"kept copy tampered", tampered(), 1},
      {"kept copy cut short", distText(kPack).substr(0, 1000), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HttpTestServer server;
    server.answer("/" + kPack, {200, distText(kPack), "", false});
    CacheFolder cache;
    std::ofstream(cache.pack(), std::ios::binary) << c.kept;
    AppDirCopy app({{kPack, "broken"}});
    DriverSession d({"--app-dir", app.dir(), "--movie", kMovie, "--setting",
                     "libraryAddress=" + server.url("/" + kPack), "--cache-dir", cache.dir()});
    if (c.requests == 0) {
      expectScreen(d, "");  // on the first frame, with nothing to wait for
    } else {
      d.wait(2000);
      expectScreen(d, "");
    }
    EXPECT_EQ(server.requests("/" + kPack), c.requests);
    EXPECT_EQ(fileText(cache.pack()), distText(kPack));
  }
}

// The debug line names the address it tried without the password it carries, and a hostile
// address does not make a line as long as itself.
TEST(BookStartup, TheDebugLineShowsNoCredentialsAndNoEndlessAddress) {
  AppDirCopy app({{kPack, tampered()}});
  const std::string addresses[] = {
      "http://pupil:s3cret@127.0.0.1:1/" + kPack,
      "http://pupil:s3cret@127.0.0.1:1/" + std::string(100000, 'x'),
  };
  for (const std::string& address : addresses) {
    DriverSession d(
        {"--app-dir", app.dir(), "--movie", kMovie, "--setting", "libraryAddress=" + address});
    d.wait(1000);
    expectUnavailable(d, "");
    auto lines = d.state()["debugLines"];
    ASSERT_EQ(lines.size(), 1u);
    std::string line = lines[0].get<std::string>();
    EXPECT_THAT(line, ::testing::HasSubstr("http://***@127.0.0.1:1/"));
    EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr("s3cret")));
    EXPECT_LT(line.size(), 600u);
  }
}

// Inside the unit: entered from the book of the textbook section, left by the home button.
class BookInHost : public ::testing::Test {
 protected:
  const std::string kStartup = "mbk/myLoader/*";

  void enter(DriverSession& d) {
    d.click("button_4");
    d.advance(1);
    d.click("**/@TextbookEntry/book");
    d.advance(1);  // the textbook movie loads on this tick
    ASSERT_EQ(d.find(kStartup)["symbol"], "BookStartup");
  }
  void goHome(DriverSession& d) {
    d.click("ret");
    EXPECT_EQ(d.frame(""), 1);
    EXPECT_FALSE(d.exists("mbk"));
  }
};

TEST_F(BookInHost, NoCopyWithTheDigestSaysSoAndHomeStillReturns) {
  AppDirCopy app({{kPack, tampered()}});
  DriverSession d({"--app-dir", app.dir(), "--setting", kRefused});
  enter(d);
  d.wait(1000);
  expectUnavailable(d, kStartup);
  goHome(d);
  EXPECT_EQ(d.find("button_4")["reachable"], true);
}

// A copy accepted once in a run serves every later visit without asking the network again.
TEST_F(BookInHost, LaterVisitsTakeTheCopyAcceptedInThisRun) {
  HttpTestServer server;
  server.answer("/" + kPack, {200, distText(kPack), "", false});
  AppDirCopy app({{kPack, "broken"}});
  DriverSession d(
      {"--app-dir", app.dir(), "--setting", "libraryAddress=" + server.url("/" + kPack)});
  enter(d);
  d.wait(2000);
  expectScreen(d, kStartup);
  goHome(d);
  enter(d);
  expectScreen(d, kStartup);  // at once, without waiting
  EXPECT_EQ(server.requests("/" + kPack), 1);
}

// The pack at about 1 MB/s: the bar shows how far it is; the pupil goes home and the download goes
// on, so the next visit opens the book at once from the one request.
TEST_F(BookInHost, ReturnDuringTheDownloadLetsItGoOnForTheNextVisit) {
  HttpTestServer server;
  HttpTestServer::Answer slow{200, distText(kPack), "", false};
  slow.bytesPerSecond = 1 << 20;
  server.answer("/" + kPack, slow);
  AppDirCopy app({{kPack, "broken"}});
  DriverSession d(
      {"--app-dir", app.dir(), "--setting", "libraryAddress=" + server.url("/" + kPack)});
  enter(d);
  EXPECT_EQ(d.find(kStartup + "/loading")["playing"], true);
  for (int i = 0; i < 40 && d.find(kStartup + "/progress")["visible"] != true; ++i) d.wait(50);
  auto bar = d.find(kStartup + "/progress");
  EXPECT_EQ(bar["visible"], true);
  EXPECT_GT(bar["scaleX"], 0.0);
  EXPECT_LT(bar["scaleX"], 1.0);
  EXPECT_EQ(d.find(kStartup + "/progressTrack")["visible"], true);
  goHome(d);
  d.wait(8000);
  EXPECT_FALSE(d.exists("**/@BookMain"));
  EXPECT_TRUE(d.state()["debugLines"].empty());
  enter(d);
  expectScreen(d, kStartup);
  EXPECT_EQ(server.requests("/" + kPack), 1);
}

// Left and entered again while the download is still in flight: the visit waits on the same one.
TEST_F(BookInHost, ReturnDuringAStalledDownloadAsksNoSecondTime) {
  HttpTestServer server;
  server.answer("/hang", {200, "", "", true});
  DriverSession d({"--setting", "libraryAddress=" + server.url("/hang")});
  enter(d);
  for (int i = 0; i < 100 && server.requests("/hang") < 1; ++i) d.wait(20);
  goHome(d);
  d.wait(200);
  EXPECT_FALSE(d.exists("**/@BookMain"));
  enter(d);
  d.wait(200);
  EXPECT_FALSE(d.exists(kStartup + "/book"));
  EXPECT_EQ(server.requests("/hang"), 1);
}

}  // namespace
