// The unit shell in process: how long a section move takes from the press to the resting
// frame, and whether memory stays flat as the pupil visits every section again and again.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "app/unit_behaviours.h"
#include "app/unit_files.h"
#include "stage/audio/recording_audio.h"
#include "stage/display/clip.h"
#include "stage/movie/instantiate.h"
#include "stage/platform/recording_platform.h"
#include "stage/player.h"
#include "stage/render/cairo_backend.h"
#include "stage/render/compositor.h"
#include "stage/text/text_engine.h"

namespace {

// The real unit movie from the built application folder, headless.
class Unit {
 public:
  Unit() : files_(DIST_DIR), audio_([this] { return now(); }, DIST_DIR), platform_("Linux") {
    unit::registerBehaviours(registry_);
    auto text = stage::TextEngine::open(DIST_DIR);
    if (!text) {
      error_ = text.error().describe();
      return;
    }
    text_ = std::move(text.value());
    stage::Services services;
    services.audio = &audio_;
    services.platform = &platform_;
    services.text = text_.get();
    player_ = std::make_unique<stage::Player>(files_, registry_, services);
    if (auto s = player_->open(unit::kUnitMovie); !s) error_ = s.error().describe();
  }

  const std::string& error() const { return error_; }
  stage::Stage& stage() { return player_->stage(); }
  int frame() { return static_cast<stage::Clip*>(stage().root())->currentFrame(); }

  // A click at the centre of the named control, as the pupil's finger lands.
  bool press(const std::string& name) {
    stage::Node* control = stage::findDescendant(*stage().root(), name);
    if (!control) return false;
    stage::Point at = control->stageBounds().centre();
    stage().pointerDown(at);
    stage().pointerUp(at);
    return true;
  }

  // The stage composed as the window draws it without a GPU, at the stage's own size.
  void draw() {
    if (!compositor_) compositor_ = std::make_unique<stage::Compositor>(backend_, *text_);
    const auto& c = stage().config();
    int w = int(c.width), h = int(c.height);
    compositor_->compose(stage(), stage::letterbox(c.width, c.height, w, h), stage().now());
  }

  // Home, then every section forward by its main button, the textbook host, and home again.
  bool visitEverySection() {
    for (const char* button : {"button_1", "button_2", "button_3", "button_4", "book", "ret"}) {
      if (!press(button)) return false;
      stage().advanceFrames(20);  // badges, back-links and content have played in
    }
    return frame() == 1;
  }

 private:
  double now() { return player_ ? player_->stage().now() : 0.0; }

  stage::AppFolder files_;
  stage::RecordingAudio audio_;
  stage::RecordingPlatform platform_;
  stage::BehaviourRegistry registry_;
  std::unique_ptr<stage::TextEngine> text_;
  std::unique_ptr<stage::Player> player_;
  stage::CairoBackend backend_;
  std::unique_ptr<stage::Compositor> compositor_;  // after backend_: its images belong to it
  std::string error_;
};

long statusKb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  std::string unitName;
  while (status >> key) {
    if (key == field + ":") {
      status >> value;
      return value;
    }
    std::getline(status, unitName);
  }
  return -1;
}

size_t nodesBelow(const stage::Node& n) {
  size_t count = 1;
  for (auto& c : n.children()) count += nodesBelow(*c);
  return count;
}

// Press a main button on the home screen and play on to the section's resting frame.
void BM_SectionMoveFromHome(benchmark::State& state) {
  Unit unit;
  if (!unit.error().empty()) {
    state.SkipWithError(unit.error().c_str());
    return;
  }
  const std::string button = "button_" + std::to_string(state.range(0));
  const int resting = 1 + 2 * static_cast<int>(state.range(0));
  for (auto _ : state) {
    unit.press(button);
    unit.stage().advanceFrames(1);
    state.PauseTiming();
    bool rested = unit.frame() == resting;
    unit.stage().advanceFrames(10);  // the title back-link arms
    unit.press("button_8");          // and takes the pupil home again
    unit.stage().flushTrash();
    state.ResumeTiming();
    if (!rested || unit.frame() != 1) {
      state.SkipWithError("the move did not rest where it should");
      return;
    }
  }
}
BENCHMARK(BM_SectionMoveFromHome)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);

// The same move until the resting frame has been drawn: the new screen's leaves are rasterized
// and the stage composed, as the pupil sees it.
void BM_SectionMoveDrawn(benchmark::State& state) {
  Unit unit;
  if (!unit.error().empty()) {
    state.SkipWithError(unit.error().c_str());
    return;
  }
  unit.draw();
  const std::string button = "button_" + std::to_string(state.range(0));
  for (auto _ : state) {
    unit.press(button);
    unit.stage().advanceFrames(1);
    unit.draw();
    state.PauseTiming();
    unit.stage().advanceFrames(10);
    unit.press("button_8");
    unit.stage().advanceFrames(1);
    unit.draw();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SectionMoveDrawn)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

// Every section visited ten times: resident memory and the display tree stay as they were after
// the first visit.
void BM_VisitEverySectionTenTimes(benchmark::State& state) {
  for (auto _ : state) {
    Unit unit;
    if (!unit.error().empty()) {
      state.SkipWithError(unit.error().c_str());
      return;
    }
    if (!unit.visitEverySection()) {
      state.SkipWithError("a visit did not come home");
      return;
    }
    long rssAfterFirst = statusKb("VmRSS");
    size_t nodesAfterFirst = nodesBelow(*unit.stage().root());
    for (int round = 2; round <= 10; ++round) unit.visitEverySection();
    state.counters["rss_kb_after_1"] = static_cast<double>(rssAfterFirst);
    state.counters["rss_kb_after_10"] = static_cast<double>(statusKb("VmRSS"));
    state.counters["peak_kb"] = static_cast<double>(statusKb("VmHWM"));
    state.counters["nodes_after_1"] = static_cast<double>(nodesAfterFirst);
    state.counters["nodes_after_10"] = static_cast<double>(nodesBelow(*unit.stage().root()));
  }
}
BENCHMARK(BM_VisitEverySectionTenTimes)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
