/*
 * Checks that a random source repeats for its seed, and that ending the application reaches the
 * event loop as an SDL_QUIT event. The event queue is shared by the whole process, so the platform
 * cases run in turn against one queue.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stage/platform/sdl_platform.h"
#include "stage/platform/seeded_random.h"

namespace stage {
namespace {

std::vector<double> draws(SeededRandom& random, int n) {
  std::vector<double> out;
  for (int i = 0; i < n; ++i) out.push_back(random.next());
  return out;
}

TEST(SeededRandom, RepeatsForASeedAndStaysInTheUnitInterval) {
  SeededRandom a(42), b(42), c(43);
  const auto first = draws(a, 10000);
  EXPECT_EQ(first, draws(b, 10000));
  EXPECT_NE(first, draws(c, 10000));
  for (double x : first) {
    ASSERT_GE(x, 0.0);
    ASSERT_LT(x, 1.0);
  }
  SeededRandom unseeded1, unseeded2;
  // Four draws each make a chance match between differently seeded sources next to impossible.
  EXPECT_NE(draws(unseeded1, 4), draws(unseeded2, 4));
}

int pendingQuits() {
  SDL_PumpEvents();
  return SDL_PeepEvents(nullptr, 16, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT);
}

TEST(SdlPlatform, QuitCommandAndExitEndTheEventLoop) {
  ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
  struct Case {
    const char* name;
    void (*act)(SdlPlatform&);
    int quits;
    bool exited;
  };
  const Case cases[] = {
      {"other command", [](SdlPlatform& p) { p.sendHostCommand("fullscreen"); }, 0, false},
      {"quit command", [](SdlPlatform& p) { p.sendHostCommand("quit"); }, 1, false},
      {"exit", [](SdlPlatform& p) { p.exitApplication(); }, 1, true},
  };
  for (const Case& c : cases) {
    // Peeking leaves events queued: without this flush the exit case would count 2, its own and
    // the quit command's.
    SDL_FlushEvent(SDL_QUIT);
    SdlPlatform platform;
    c.act(platform);
    EXPECT_EQ(pendingQuits(), c.quits) << c.name;
    EXPECT_EQ(platform.exited(), c.exited) << c.name;
  }
  SDL_Quit();
}

}  // namespace
}  // namespace stage
