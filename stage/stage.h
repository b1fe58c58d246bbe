#pragma once
// The runtime: hosts the display tree, keeps its clock, routes input into it, and holds the
// services behaviours use.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stage/core/clock.h"
#include "stage/core/geometry.h"
#include "stage/core/result.h"
#include "stage/display/movie_source.h"
#include "stage/display/node.h"
#include "stage/display/node_host.h"
#include "stage/display/text_measurer.h"
#include "stage/input/input_router.h"
#include "stage/text/face_registry.h"

namespace stage {

class Audio;
class Fetcher;
class Files;
class LibraryCache;
class Platform;
class Random;

// Values given at start (the driver's --setting) in place of what the movies' clips say.
using SettingOverrides = std::map<std::string, std::string, std::less<>>;

struct Services {
  Audio* audio = nullptr;
  Platform* platform = nullptr;
  Random* random = nullptr;
  MovieSource* movies = nullptr;
  TextMeasurer* text = nullptr;
  const SettingOverrides* settings = nullptr;  // none: every clip's own settings hold
  FaceRegistry* faces = nullptr;
  Fetcher* fetcher = nullptr;         // none: nothing is downloaded
  LibraryCache* libraries = nullptr;  // none: the stage keeps its own
  const Files* files = nullptr;       // the application's folder; the player fills it in
};

struct StageConfig {
  double width = 1280, height = 800, fps = 24;
};

class Stage : public NodeHost {
 public:
  Stage(StageConfig config, Services services);
  ~Stage() override;

  const StageConfig& config() const { return config_; }
  Audio& audio() const;
  Platform& platform() const;
  Random& random() const;
  MovieSource* movies() const override { return services_.movies; }
  TextMeasurer* textMeasurer() const override { return services_.text; }
  FaceRegistry* faces() const { return services_.faces; }
  Fetcher* fetcher() const { return services_.fetcher; }
  LibraryCache& libraries() const { return *services_.libraries; }
  const Files* files() const { return services_.files; }
  std::optional<std::string> settingOverride(std::string_view name) const override;

  Node* root() const override { return root_.get(); }
  void setRoot(std::unique_ptr<Node> root);
  // Drawn over the root and never hit: what the authoring modes tell the author (a file that
  // failed to read). Nothing: none.
  Node* overlay() const override { return overlay_.get(); }
  void setOverlay(std::unique_ptr<Node> overlay);

  Clock& clock() override { return clock_; }
  const Clock& clock() const override { return clock_; }
  double now() const { return clock_.now(); }
  void advanceTime(double ms) { clock_.advanceTime(ms); }
  void advanceFrames(int n) { clock_.advanceFrames(n); }
  void tickFrame();  // one frame of every playing clip, then posted work
  void animate(Animation a) { clock_.animate(std::move(a)); }
  size_t runningAnimations() const { return clock_.runningAnimations(); }
  void post(Task task) { clock_.post(std::move(task)); }
  void runPosted() { clock_.runPosted(); }
  // Delivers the downloads that have finished and runs posted work now, between the timeline's
  // frames: the window does so on every turn of its loop, so that a book that is ready does not
  // wait for the next frame to show. Whether there is work to run.
  void runPendingWork();
  bool hasPendingWork() const { return clock_.hasPosted(); }

  InputRouter& input() { return input_; }
  const InputRouter& input() const { return input_; }
  const PointerReading& pointerReading() const override { return input_; }
  Node* hitTest(Point p) const { return input_.hitTest(p); }
  Node* pointerDown(Point p) { return input_.pointerDown(p); }
  Node* pointerUp(Point p) { return input_.pointerUp(p); }
  void pointerMove(Point p) { input_.pointerMove(p); }
  Point pointer() const { return input_.pointer(); }
  Node* pressed() const { return input_.pressed(); }
  void wheel(Point p, double dy) { input_.wheel(p, dy); }
  double wheelDelta() const { return input_.wheelDelta(); }
  void key(const std::string& name) { input_.key(name); }
  void fingerDown(int64_t id, Point p) { input_.fingerDown(id, p); }
  void fingerMove(int64_t id, Point p) { input_.fingerMove(id, p); }
  void fingerUp(int64_t id, Point p) { input_.fingerUp(id, p); }
  void startDrag(Node& node) { input_.startDrag(node); }
  void stopDrag() { input_.stopDrag(); }
  Node* dragged() const { return input_.dragged(); }
  void setPointerShape(PointerShape s) { input_.setPointerShape(s); }
  PointerShape pointerShape() const { return input_.pointerShape(); }

  uint64_t nextNodeId() override { return ++nodeIds_; }
  void markChanged() override { ++changes_; }
  uint64_t changes() const override { return changes_; }
  void markDamaged(const Rect& stageArea) override;
  bool damagedSince(uint64_t since, std::vector<Rect>& out) const override;
  void trash(std::unique_ptr<Node> node) override;
  void flushTrash() override;
  void released(const Node& node) override { input_.release(node); }

 private:
  StageConfig config_;
  Services services_;
  std::unique_ptr<Audio> nullAudio_;
  std::unique_ptr<Platform> nullPlatform_;
  std::unique_ptr<Random> defaultRandom_;
  std::unique_ptr<LibraryCache> ownLibraries_;
  Clock clock_;
  InputRouter input_;
  std::unique_ptr<Node> root_;
  std::unique_ptr<Node> overlay_;
  std::vector<std::unique_ptr<Node>> trash_;
  uint64_t changes_ = 0;
  uint64_t nodeIds_ = 0;
  struct DamageMark {
    uint64_t change;
    Rect area;
  };
  std::vector<DamageMark> damageMarks_;
  uint64_t damageDropped_ = 0;  // marks up to this change were let go
};

}  // namespace stage
