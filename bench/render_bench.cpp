// Cost of composing one 1280x800 frame into the software target, and of a cold start to the
// first drawn frame.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "stage/display/shape.h"
#include "stage/movie/behaviours.h"
#include "stage/player.h"
#include "stage/render/compositor.h"
#include "stage/render/offscreen_target.h"
#include "stage/text/text_engine.h"

namespace {

// The 1280x800 fixture screen (a full-stage background, a line of Arabic, a button) on a player.
struct Scene {
  std::unique_ptr<stage::TextEngine> text;
  stage::AppFolder files{std::string(FIXTURES_DIR) + "/render/"};
  stage::BehaviourRegistry registry;
  std::unique_ptr<stage::Player> player;
  std::unique_ptr<stage::OffscreenTarget> target;
  std::unique_ptr<stage::Compositor> compositor;
  stage::Viewport view = stage::letterbox(1280, 800, 1280, 800);

  bool open(benchmark::State& state) {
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
    compositor = std::make_unique<stage::Compositor>(target->renderer(), *text);
    compositor->compose(player->stage(), view, 0);
    target->finish();
    return true;
  }
  ~Scene() { compositor.reset(); }
};

void BM_FrameUnchangedSkipped(benchmark::State& state) {
  Scene s;
  if (!s.open(state)) return;
  double t = 0;
  for (auto _ : state) {
    bool draw = s.compositor->needsFrame(s.player->stage(), s.view, t += 16);
    if (draw) s.compositor->compose(s.player->stage(), s.view, t);
    benchmark::DoNotOptimize(draw);
  }
}
BENCHMARK(BM_FrameUnchangedSkipped);

// What an unchanged frame would cost if it were composed anyway (all textures cached).
void BM_FrameUnchangedComposed(benchmark::State& state) {
  Scene s;
  if (!s.open(state)) return;
  double t = 0;
  for (auto _ : state) {
    s.compositor->compose(s.player->stage(), s.view, t += 16);
    s.target->finish();
  }
}
BENCHMARK(BM_FrameUnchangedComposed)->Unit(benchmark::kMillisecond);

void BM_FrameFullScreenFade(benchmark::State& state) {
  Scene s;
  if (!s.open(state)) return;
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
    s.compositor->compose(st, s.view, t += 16);
    s.target->finish();
  }
  state.counters["rasterizations"] = double(s.compositor->cache().rasterizations());
}
BENCHMARK(BM_FrameFullScreenFade)->Unit(benchmark::kMillisecond);

// A cold start of the real application to its first drawn frame, headless: the driver process
// reads the fonts and the unit movie, composes the stage and writes it as a PNG (`snapshot`).
void BM_StartToFirstFrameHeadless(benchmark::State& state) {
  std::string shot = "/tmp/courseware-bench-" + std::to_string(getpid()) + ".png";
  for (auto _ : state) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return state.SkipWithError("no pipe");
    pid_t pid = fork();
    if (pid == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
      execl(DRIVER_PATH, DRIVER_PATH, static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    std::string command = "snapshot " + shot + "\n";
    bool sent = write(in[1], command.data(), command.size()) == ssize_t(command.size());
    char answer[256];
    ssize_t n = sent ? read(out[0], answer, sizeof answer) : -1;
    close(in[1]);
    close(out[0]);
    waitpid(pid, nullptr, 0);
    if (n <= 0 || std::string(answer, size_t(n)).find("\"ok\":true") == std::string::npos) {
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
