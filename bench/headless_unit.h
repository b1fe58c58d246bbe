#pragma once
// The benchmarks' pupil: one movie of an application folder played in process with the unit's
// behaviours, pressed where its controls stand, and drawn as the window draws it without a GPU.
#include <fstream>
#include <memory>
#include <string>

#include "app/unit_behaviours.h"
#include "stage/audio/recording_audio.h"
#include "stage/display/clip.h"
#include "stage/driver/paths.h"
#include "stage/platform/recording_platform.h"
#include "stage/render/cairo_backend.h"
#include "stage/render/compositor.h"
#include "stage/runtime.h"

namespace bench_support {

class HeadlessUnit {
 public:
  HeadlessUnit(const std::string& dir, const std::string& movie,
               stage::SettingOverrides settings = {})
      : audio_([this] { return runtime_ ? runtime_->stage().now() : 0.0; }, dir),
        platform_("Linux") {
    stage::Runtime::Options options;
    options.appDir = dir;
    options.behaviours = unit::registerBehaviours;
    options.settings = std::move(settings);
    options.downloads = false;  // a library comes from the folder
    options.noteReads = true;   // as in the authoring modes
    auto runtime = stage::Runtime::open(std::move(options), audio_, platform_);
    if (!runtime) {
      error_ = runtime.error().describe();
      return;
    }
    runtime_ = std::move(runtime.value());
    if (auto s = runtime_->player().open(movie); !s) error_ = s.error().describe();
  }
  ~HeadlessUnit() { compositor_.reset(); }

  const std::string& error() const { return error_; }
  stage::Stage& stage() { return runtime_->stage(); }
  stage::Player& player() { return runtime_->player(); }
  // Every file the movies read is noted, as in the authoring modes.
  const stage::ReadLog& readLog() const { return runtime_->readLog(); }
  const stage::BehaviourRegistry& behaviours() const { return runtime_->behaviours(); }
  stage::TextEngine& text() { return runtime_->text(); }
  int frame() { return static_cast<stage::Clip*>(stage().root())->currentFrame(); }
  stage::Node* find(const std::string& path) { return stage::findPath(*stage().root(), path); }

  // A tap at the centre of the control at `path`, or of the first one named `name` anywhere.
  bool click(const std::string& path) { return tap(find(path)); }
  bool press(const std::string& name) { return tap(stage::findDescendant(*stage().root(), name)); }

  // The stage composed at its own size, or on an output of another; the images stay cached
  // between calls.
  void draw() { drawAt(int(stage().config().width), int(stage().config().height)); }
  void drawAt(int outputWidth, int outputHeight) {
    compositor().compose(stage(), viewAt(outputWidth, outputHeight), stage().now());
  }
  // As the window draws a frame: the images it needs awaited first, then composed.
  void drawAsTheWindowAt(int outputWidth, int outputHeight) {
    stage::Viewport view = viewAt(outputWidth, outputHeight);
    while (compositor().awaitsImages(stage(), view)) {
    }
    compositor().compose(stage(), view, stage().now());
  }
  void forgetRasters() { compositor_.reset(); }

 private:
  stage::Compositor& compositor() {
    if (!compositor_) compositor_ = std::make_unique<stage::Compositor>(backend_, runtime_->text());
    return *compositor_;
  }
  stage::Viewport viewAt(int outputWidth, int outputHeight) {
    const auto& c = stage().config();
    return stage::letterbox(c.width, c.height, outputWidth, outputHeight);
  }

  bool tap(stage::Node* control) {
    if (!control) return false;
    stage::Point at = control->stageBounds().centre();
    stage().pointerDown(at);
    stage().pointerUp(at);
    return true;
  }

  stage::RecordingAudio audio_;
  stage::RecordingPlatform platform_;
  std::unique_ptr<stage::Runtime> runtime_;
  stage::CairoBackend backend_;
  std::unique_ptr<stage::Compositor> compositor_;  // after backend_: its images belong to it
  std::string error_;
};

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"), or -1.
inline long statusKb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string key, rest;
  long value = 0;
  while (status >> key) {
    if (key == field + ":") return (status >> value), value;
    std::getline(status, rest);
  }
  return -1;
}

}  // namespace bench_support
