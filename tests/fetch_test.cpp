// Downloads on the curl backend against a local server: only the web, a few redirects, a size cap,
// a slow line's pace with its progress, stalls given up, an abandoned download that never calls
// back, a missing libcurl, and libcurl opened once, off the caller's thread.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include "stage/core/runtime_library.h"
#include "stage/platform/address_for_log.h"
#include "stage/platform/curl_fetcher.h"
#include "stage/platform/curl_library.h"
#include "tests/http_test_server.h"

namespace {

using testing_support::HttpTestServer;

struct Outcome {
  int calls = 0;
  std::optional<std::string> body;
  std::string error;
};

// Starts one download and waits for its answer on this thread.
Outcome fetch(stage::Fetcher& fetcher, const std::string& url, stage::FetchLimits limits = {}) {
  Outcome out;
  auto request = fetcher.start(url, limits, [&](stage::Result<std::string> r) {
    ++out.calls;
    if (r) {
      out.body = *r;
    } else {
      out.error = r.error().describe();
    }
  });
  EXPECT_TRUE(fetcher.waitIdle(10000)) << url;
  fetcher.deliver();
  return out;
}

TEST(CurlFetcher, FollowsAFewRedirectsOverTheWebOnlyAndCapsTheSize) {
  HttpTestServer server;
  server.answer("/pack", {200, "the bytes", "", false});
  for (int i = 1; i <= 4; ++i) {
    std::string next = i == 4 ? "/pack" : "/hop" + std::to_string(i + 1);
    server.answer("/hop" + std::to_string(i), {302, "", next, false});
  }
  server.answer("/to-file", {302, "", "file:///etc/hostname", false});
  server.answer("/big", {200, std::string(2000, 'x'), "", false});
  server.answer("/big-unsized", {200, std::string(2000, 'x'), "", false, true});

  struct Case {
    const char* what;
    std::string url;
    std::optional<std::string> body;  // nothing: an error
    std::string error;
  };
  const Case cases[] = {
      {"plain", server.url("/pack"), "the bytes", ""},
      {"three redirects", server.url("/hop2"), "the bytes", ""},
      {"four redirects", server.url("/hop1"), std::nullopt, "redirects"},
      {"not found", server.url("/nothing"), std::nullopt, "404"},
      {"redirect to a file", server.url("/to-file"), std::nullopt, ""},
      {"a file address", "file:///etc/hostname", std::nullopt, ""},
      {"an ftp address", "ftp://127.0.0.1/x", std::nullopt, ""},
      {"refused", "http://127.0.0.1:1/pack", std::nullopt, ""},
      {"over the cap", server.url("/big"), std::nullopt, "larger than 1000 bytes"},
      {"over the cap, size untold", server.url("/big-unsized"), std::nullopt,
       "larger than 1000 bytes"},
  };
  stage::CurlFetcher fetcher;
  stage::FetchLimits limits;
  limits.maxBytes = 1000;
  for (const Case& c : cases) {
    Outcome out = fetch(fetcher, c.url, limits);
    EXPECT_EQ(out.calls, 1) << c.what;
    EXPECT_EQ(out.body, c.body) << c.what << ": " << out.error;
    if (!c.body) {
      EXPECT_THAT(out.error, ::testing::HasSubstr(c.error)) << c.what;
    }
  }
}

// 1.5 MB at 300 KB/s: past the 4 s that a cap on the whole transfer once allowed.
TEST(CurlFetcher, ASlowSteadyLineDeliversAndShowsItsProgress) {
  HttpTestServer server;
  std::string body(1500 * 1024, 'x');
  HttpTestServer::Answer slow{200, body, "", false};
  slow.bytesPerSecond = 300 * 1024;
  server.answer("/pack", slow);
  stage::CurlFetcher fetcher;
  std::optional<std::string> got;
  auto request = fetcher.start(server.url("/pack"), {}, [&](stage::Result<std::string> r) {
    got = r ? *r : "failed: " + r.error().describe();
  });
  EXPECT_FALSE(fetcher.waitIdle(2000));
  stage::FetchProgress midway = request->progress();
  EXPECT_EQ(midway.expected, body.size());
  EXPECT_GT(midway.received, 0u);
  EXPECT_LT(midway.received, body.size());
  ASSERT_TRUE(fetcher.waitIdle(20000));
  fetcher.deliver();
  EXPECT_EQ(got, body);
}

TEST(CurlFetcher, GivesUpOnALineThatHasAllButStopped) {
  HttpTestServer server;
  server.answer("/hang", {200, "", "", true});
  HttpTestServer::Answer stalls{200, std::string(100000, 'x'), "", false};
  stalls.stallAfter = 30000;
  server.answer("/stalls", stalls);
  stage::CurlFetcher fetcher;
  stage::FetchLimits limits;
  limits.lowSpeedSeconds = 1;
  for (const char* path : {"/hang", "/stalls"}) {
    Outcome out = fetch(fetcher, server.url(path), limits);
    EXPECT_EQ(out.calls, 1) << path;
    EXPECT_FALSE(out.body) << path;
    EXPECT_THAT(out.error, ::testing::HasSubstr("too slow")) << path;
  }
}

TEST(CurlFetcher, AnAbandonedDownloadNeverCallsBack) {
  HttpTestServer server;
  server.answer("/pack", {200, "the bytes", "", false});
  server.answer("/hang", {200, "", "", true});
  int calls = 0;
  {
    stage::CurlFetcher fetcher;
    // Finished but not yet delivered when it is dropped.
    auto done =
        fetcher.start(server.url("/pack"), {}, [&](stage::Result<std::string>) { ++calls; });
    ASSERT_TRUE(fetcher.waitIdle(10000));
    done.reset();
    // Still in flight when it is dropped: nothing to wait for, and the fetcher ends it on exit.
    auto hung =
        fetcher.start(server.url("/hang"), {}, [&](stage::Result<std::string>) { ++calls; });
    hung.reset();
    EXPECT_TRUE(fetcher.waitIdle(0));
    fetcher.deliver();
  }
  EXPECT_EQ(calls, 0);
}

}  // namespace

// Without libcurl on the machine a download fails, naming the library, and the start-up goes on
// to its local copy as after any failed download.
TEST(CurlFetcher, WithoutLibcurlEveryDownloadFailsNamingTheLibrary) {
  if (stage::RuntimeLibrary::kLinked) GTEST_SKIP() << "libcurl is linked into this build";
  stage::CurlFetcher fetcher([]() -> stage::Result<const stage::CurlLibrary*> {
    auto missing = stage::CurlLibrary::open("libcurl-not-installed.so.4");
    if (missing) return stage::Error{"", 0, "a library that is not there was opened"};
    return missing.error();
  });
  for (int i = 0; i < 2; ++i) {
    Outcome out = fetch(fetcher, "http://127.0.0.1:1/pack");
    EXPECT_EQ(out.calls, 1);
    EXPECT_FALSE(out.body);
    EXPECT_THAT(out.error, ::testing::HasSubstr("libcurl-not-installed.so.4")) << out.error;
  }
}

// libcurl is opened once, by the first download's worker, not on the caller's thread, and the
// host is woken as each download finishes.
TEST(CurlFetcher, OpensLibcurlOnceOffTheCallersThreadAndWakesTheHost) {
  static std::atomic<int> loads{0};
  static std::thread::id loadedOn;
  stage::CurlFetcher fetcher([] {
    ++loads;
    loadedOn = std::this_thread::get_id();
    return stage::CurlLibrary::load();
  });
  std::atomic<int> woken{0};
  fetcher.setWake([&] { ++woken; });
  HttpTestServer server;
  server.answer("/pack", {200, "the bytes", "", false});
  EXPECT_EQ(loads.load(), 0);
  for (int i = 0; i < 2; ++i) {
    Outcome out = fetch(fetcher, server.url("/pack"));
    EXPECT_EQ(out.body, "the bytes") << out.error;
  }
  EXPECT_EQ(loads.load(), 1);
  EXPECT_NE(loadedOn, std::this_thread::get_id());
  EXPECT_EQ(woken.load(), 2);
  fetcher.setWake(nullptr);
}

// Addresses reach the debug line without their credentials and cut to a line's length.
TEST(AddressForLog, DropsCredentialsAndCutsLongAddresses) {
  const std::pair<std::string, std::string> cases[] = {
      {"https://example.org/pack", "https://example.org/pack"},
      {"https://user:secret@example.org/pack", "https://***@example.org/pack"},
      {"http://a@b:pw@example.org:8080?x", "http://***@example.org:8080?x"},
      {"user:secret@example.org/pack", "***@example.org/pack"},
      {"https://example.org/path@not-credentials", "https://example.org/path@not-credentials"},
  };
  for (const auto& [address, logged] : cases) EXPECT_EQ(stage::addressForLog(address), logged);

  std::string cut =
      stage::addressForLog("https://u:secret@example.org/" + std::string(100000, 'a'));
  EXPECT_LE(cut.size(), stage::kLoggedAddressChars + 30);
  EXPECT_THAT(cut, ::testing::StartsWith("https://***@example.org/aaa"));
  EXPECT_THAT(cut, ::testing::EndsWith("... (100029 characters)"));
  // A path of two-byte letters is cut between letters, never inside one.
  std::string letters;
  for (int i = 0; i < 500; ++i) letters += "\xd8\xa8";
  std::string arabic = stage::addressForLog("https://example.org/" + letters);
  size_t kept = arabic.find("...") - std::string("https://example.org/").size();
  EXPECT_EQ(kept % 2, 0u);
}
