// The textbook's start-up: its library from the download address or the application folder,
// taken only on the expected digest, standalone and inside the unit's host.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/driver_session.h"
#include "tests/http_test_server.h"

namespace {

using testing_support::AppDirCopy;
using testing_support::DriverSession;
using testing_support::HttpTestServer;

const std::string kMovie = "book_u2_all.movie";
const std::string kPack = "book-fonts.pack";
const std::string kRefused = "libraryAddress=http://127.0.0.1:1/" + kPack;

std::string builtPack() {
  std::ifstream in(std::string(DIST_DIR) + "/" + kPack, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string tampered() {
  std::string bytes = builtPack();
  bytes[bytes.size() / 2] ^= 1;
  return bytes;
}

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
      {"good download, local broken", builtPack(), "broken", true},
      {"tampered download, local good", tampered(), builtPack(), true},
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
    DriverSession d({"--app-dir", app.dir(), "--movie", kMovie, "--setting",
                     "libraryAddress=" + server.url("/" + kPack)});
    d.wait(2000);
    EXPECT_EQ(server.requests("/" + kPack), 1);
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
  server.answer("/" + kPack, {200, builtPack(), "", false});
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

TEST_F(BookInHost, ReturnDuringTheLibraryLoadLeavesNothingBehind) {
  HttpTestServer server;
  server.answer("/hang", {200, "", "", true});
  DriverSession d({"--setting", "libraryAddress=" + server.url("/hang")});
  enter(d);
  EXPECT_EQ(d.find(kStartup + "/loading")["playing"], true);
  // Requests travel on workers: let each reach the server before it is counted.
  auto awaitRequests = [&](int n) {
    for (int i = 0; i < 100 && server.requests("/hang") < n; ++i) d.wait(20);
  };
  awaitRequests(1);
  goHome(d);
  d.wait(500);
  EXPECT_FALSE(d.exists("**/@BookMain"));
  EXPECT_TRUE(d.state()["debugLines"].empty());
  // Nothing was accepted, so the next visit asks again.
  enter(d);
  EXPECT_FALSE(d.exists(kStartup + "/book"));
  awaitRequests(2);
  EXPECT_EQ(server.requests("/hang"), 2);
}

}  // namespace
