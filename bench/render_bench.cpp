// Cost of composing one 1280x800 frame on each drawing path, and of a cold start to the first
// drawn frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "bench/headless_unit.h"
#include "stage/display/shape.h"
#include "stage/movie/behaviours.h"
#include "stage/movie/instantiate.h"
#include "stage/player.h"
#include "stage/render/cairo_backend.h"
#include "stage/render/compositor.h"
#include "stage/render/offscreen_target.h"
#include "stage/render/sdl_backend.h"
#include "stage/text/text_engine.h"
#include "stage/window/surface_canvas.h"
#include "tools/process.h"

namespace {

// The drawing paths: the SDL backend on SDL's software renderer, Cairo into memory (snapshots),
// and a window without a GPU (Cairo, then the changed rectangles copied to the window's surface
// and shown; a window of SDL's offscreen video driver, so no display is needed).
enum Path { kSdlSoftware, kCairo, kWindowWithoutGpu };

// The 1280x800 fixture screen (a full-stage background, a line of Arabic, a button) on a player.
struct Scene {
  std::unique_ptr<stage::TextEngine> text;
  stage::AppFolder files{std::string(FIXTURES_DIR) + "/render/"};
  stage::BehaviourRegistry registry;
  std::unique_ptr<stage::Player> player;
  std::unique_ptr<stage::OffscreenTarget> target;
  std::unique_ptr<stage::DrawBackend> direct;    // kSdlSoftware, kCairo
  SDL_Window* window = nullptr;                  // kWindowWithoutGpu
  std::unique_ptr<stage::SurfaceCanvas> canvas;  // kWindowWithoutGpu
  std::unique_ptr<stage::Compositor> compositor;
  stage::Viewport view = stage::letterbox(1280, 800, 1280, 800);

  bool open(benchmark::State& state, Path path) {
    auto t = stage::TextEngine::open(DIST_DIR);
    auto off = stage::OffscreenTarget::make(1280, 800);
    if (!t || !off) {
      state.SkipWithError("no fonts or no software renderer");
      return false;
    }
    text = std::move(*t);
    target = std::move(*off);
    player = std::make_unique<stage::Player>(files, registry, stage::Services{.text = text.get()});
    if (!player->open("window.movie")) {
      state.SkipWithError("window.movie does not open");
      return false;
    }
    if (path == kWindowWithoutGpu) {
      if (SDL_VideoInit("offscreen") != 0 ||
          !(window = SDL_CreateWindow("bench", 0, 0, 1280, 800, SDL_WINDOW_HIDDEN))) {
        state.SkipWithError("no offscreen video driver");
        return false;
      }
      canvas = std::make_unique<stage::SurfaceCanvas>();
      if (auto shown = canvas->attach(window); !shown) {
        state.SkipWithError(shown.error().describe().c_str());
        return false;
      }
    } else if (path == kCairo) {
      direct = std::make_unique<stage::CairoBackend>();
    } else {
      direct = std::make_unique<stage::SdlBackend>(target->renderer());
    }
    compositor = std::make_unique<stage::Compositor>(canvas ? canvas->backend() : *direct, *text);
    frame(0);
    return true;
  }
  // Composes and shows one frame, all its drawing done.
  void frame(double nowMs) {
    const stage::Damage& drawn = compositor->compose(player->stage(), view, nowMs);
    if (canvas) canvas->present(drawn, false);
    target->finish();
  }
  ~Scene() {
    compositor.reset();
    canvas.reset();
    if (window) {
      SDL_DestroyWindow(window);
      SDL_VideoQuit();
    }
  }
};

void BM_FrameUnchangedSkipped(benchmark::State& state) {
  Scene s;
  if (!s.open(state, kWindowWithoutGpu)) return;
  double t = 0;
  for (auto _ : state) {
    bool draw = s.compositor->needsFrame(s.player->stage(), s.view, t += 16);
    if (draw) s.frame(t);
    benchmark::DoNotOptimize(draw);
  }
}
BENCHMARK(BM_FrameUnchangedSkipped);

// What an unchanged frame would cost if it were composed anyway (all images cached).
void BM_FrameUnchangedComposed(benchmark::State& state, Path path) {
  Scene s;
  if (!s.open(state, path)) return;
  double t = 0;
  for (auto _ : state) s.frame(t += 16);
}
BENCHMARK_CAPTURE(BM_FrameUnchangedComposed, sdl_software, kSdlSoftware)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrameUnchangedComposed, cairo, kCairo)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrameUnchangedComposed, window_without_gpu, kWindowWithoutGpu)
    ->Unit(benchmark::kMillisecond);

void BM_FrameFullScreenFade(benchmark::State& state, Path path) {
  Scene s;
  if (!s.open(state, path)) return;
  auto data = std::make_shared<stage::ShapeData>();
  stage::ShapePath rect;
  rect.ops = {{stage::PathOp::Move},
              {stage::PathOp::Line, 0, 0, 0, 0, 1280, 0},
              {stage::PathOp::Line, 0, 0, 0, 0, 1280, 800},
              {stage::PathOp::Line, 0, 0, 0, 0, 0, 800},
              {stage::PathOp::Close}};
  rect.fill = stage::Color{0, 0, 0, 255};
  data->paths.push_back(rect);
  data->bounds = {0, 0, 1280, 800};
  stage::Stage& st = s.player->stage();
  stage::Node* fade = st.root()->addChild(std::make_unique<stage::Shape>(st, data));
  double t = 0;
  int frame = 0;
  for (auto _ : state) {
    fade->setAlpha((++frame % 24) / 24.0);
    s.frame(t += 16);
  }
  state.counters["rasterizations"] = double(s.compositor->cache().rasterizations());
}
BENCHMARK_CAPTURE(BM_FrameFullScreenFade, sdl_software, kSdlSoftware)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrameFullScreenFade, cairo, kCairo)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrameFullScreenFade, window_without_gpu, kWindowWithoutGpu)
    ->Unit(benchmark::kMillisecond);

// A textbook page at 1280x800, one leaf faded a step each frame, drawn as the window draws a
// changed frame (the images it needs awaited, then composed); `leaves` counts what it shows.
void BM_FrameChangedAsTheWindowDraws(benchmark::State& state) {
  bench_support::HeadlessUnit page(DIST_DIR, "u2all/2.movie");
  if (!page.error().empty()) return state.SkipWithError(page.error().c_str());
  stage::Node* faded = stage::findDescendant(*page.stage().root(), "heading");
  if (!faded) return state.SkipWithError("the page has no heading");
  int leaves = 0;
  std::vector<const stage::Node*> walk{page.stage().root()};
  while (!walk.empty()) {
    const stage::Node* n = walk.back();
    walk.pop_back();
    leaves += n->children().empty();
    for (const auto& c : n->children()) walk.push_back(c.get());
  }
  page.drawAsTheWindowAt(1280, 800);
  int frame = 0;
  for (auto _ : state) {
    faded->setAlpha(0.5 + (++frame % 24) / 48.0);
    page.drawAsTheWindowAt(1280, 800);
  }
  state.counters["leaves"] = leaves;
}
BENCHMARK(BM_FrameChangedAsTheWindowDraws)->Unit(benchmark::kMicrosecond);

// A cold start of the real application to its first drawn frame, headless: the driver process
// reads the fonts and the unit movie, composes the stage and writes it as a PNG (`snapshot`).
void BM_StartToFirstFrameHeadless(benchmark::State& state) {
  std::string shot = "/tmp/courseware-bench-" + std::to_string(getpid()) + ".png";
  for (auto _ : state) {
    std::optional<std::string> answer;
    {
      tools::LineProcess driver({DRIVER_PATH});
      answer = driver.send("snapshot " + shot, -1);
    }
    if (!answer || answer->find("\"ok\":true") == std::string::npos) {
      return state.SkipWithError("the driver drew nothing");
    }
  }
  unlink(shot.c_str());
}
BENCHMARK(BM_StartToFirstFrameHeadless)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

}  // namespace
