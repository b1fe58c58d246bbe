#pragma once
// The runtime: the display tree, its clock, pointer input and the services behaviours use.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stage/core/geometry.h"
#include "stage/core/result.h"
#include "stage/display/gesture_tracker.h"
#include "stage/display/node.h"
#include "stage/input/keyboard_focus.h"

namespace stage {

class Audio;
class Platform;
class Random;
class TextBlock;

// Reads and makes a movie by a name relative to the application's folder. The root it gives keeps
// its own symbol library alive and is not started yet: whoever places it starts it.
class MovieSource {
 public:
  virtual ~MovieSource() = default;
  virtual Result<std::unique_ptr<Node>> open(Stage& stage, const std::string& relativeName) = 0;
};

// Lays out text blocks: a block's height when the movie gives none, and where a stretch of its
// text stands (an item lays its blank over a run of spaces of its sentence).
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  virtual double height(const TextBlock& block) = 0;
  // The box, in block-local units, covering the bytes [begin, end) of the block's text as shown.
  virtual std::optional<Rect> rangeBounds(const TextBlock& block, size_t begin, size_t end) = 0;
  // The box, in block-local units, that the glyphs' outlines cover; nothing for a blank text.
  virtual std::optional<Rect> inkBounds(const TextBlock& block) = 0;
};

// Values given at start (the driver's --setting) in place of what the movies' clips say.
using SettingOverrides = std::map<std::string, std::string, std::less<>>;

// Takes the faces a movie brings with it: a font pack, read from memory.
class FaceRegistry {
 public:
  virtual ~FaceRegistry() = default;
  // The pack's faces replace faces of the same name. A `key` (the pack's digest) given before
  // makes this a no-op, so a movie opened again adds nothing.
  virtual Status addPack(const std::string& key, std::string_view bytes) = 0;
};

class Fetcher;
class Files;
class LibraryCache;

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

enum class PointerShape { Auto, Hand };

// Something driven by wall time (a transition effect); returns false once it has finished.
using Animation = std::function<bool(double nowMs)>;

class Stage {
 public:
  Stage(StageConfig config, Services services);
  ~Stage();

  const StageConfig& config() const { return config_; }
  Audio& audio() const;
  Platform& platform() const;
  Random& random() const;
  MovieSource* movies() const { return services_.movies; }
  TextMeasurer* textMeasurer() const { return services_.text; }
  FaceRegistry* faces() const { return services_.faces; }
  Fetcher* fetcher() const { return services_.fetcher; }
  LibraryCache& libraries() const { return *services_.libraries; }
  const Files* files() const { return services_.files; }
  std::optional<std::string> settingOverride(std::string_view name) const;

  Node* root() const { return root_.get(); }
  void setRoot(std::unique_ptr<Node> root);

  // Time. The timeline moves at the frame rate; animations run on wall time.
  double now() const { return nowMs_; }
  void advanceTime(double ms);  // runs the frames and animations that fall due
  void advanceFrames(int n);    // exactly n frames, the clock moving with them
  void tickFrame();             // one frame of every playing clip, then posted work
  void animate(Animation a);
  size_t runningAnimations() const { return animations_.size(); }
  void post(Handler task);  // runs on a later turn of the loop, on this thread
  void runPosted();

  // Pointer, in stage coordinates.
  Node* hitTest(Point p) const;  // the deepest interactive node under the point, topmost first
  Node* pointerDown(Point p);    // returns the node that took the press, if any
  Node* pointerUp(Point p);
  void pointerMove(Point p);
  Point pointer() const { return pointer_; }
  Node* pressed() const { return pressed_; }
  // A wheel turn over the point: Wheel bubbles from the node under it; `wheelDelta` tells how far.
  void wheel(Point p, double dy);
  double wheelDelta() const { return wheelDelta_; }
  // Keys go first to the keyboard focus (Tab, Shift+Tab, Return, space, the arrows in a group),
  // then to every key listener shown on the stage, in display order.
  void key(const std::string& name);
  KeyboardFocus& focus() { return *focus_; }
  const Node& focusOverlay() const { return focus_->overlay(); }
  // A click made from the keyboard: press, release and click on the control, with its states.
  void activate(Node& control);
  Node* hovered() const { return hovered_; }
  // Touch points: the first finger drives the pointer; a second one lets its press go (a
  // release without a click) and the two make a gesture.
  void fingerDown(int64_t id, Point p);
  void fingerMove(int64_t id, Point p);
  void fingerUp(int64_t id, Point p);
  void startDrag(Node& node);
  void stopDrag();
  Node* dragged() const { return dragged_; }
  void setPointerShape(PointerShape s) { pointerShape_ = s; }
  PointerShape pointerShape() const { return pointerShape_; }

  // Discarded nodes wait here until the current event has finished.
  void trash(std::unique_ptr<Node> node);
  void flushTrash();
  void forget(const Node* node);  // a node leaving the tree: drop every reference to it

  // Bumped by every change the renderer must show.
  void markChanged() { ++changes_; }
  uint64_t changes() const { return changes_; }
  // Renderers see what moved, appeared or changed by itself. Whatever draws a node in a way its
  // properties do not show (a transition effect) marks the stage area it redraws here.
  void markDamaged(const Rect& stageArea);
  // Appends the areas marked after change `since`; false when marks that old were let go, so
  // that everything must be drawn afresh.
  bool damagedSince(uint64_t since, std::vector<Rect>& out) const;
  uint64_t nextNodeId() { return ++nodeIds_; }

 private:
  Node* hitIn(Node& node, Point p) const;
  void updateHover(Node* hit);
  void bubble(Node* target, PointerEvent e);
  void letPointerGo();
  void deliver(const Gesture& g);
  void followDrag();
  void runAnimations();

  StageConfig config_;
  Services services_;
  std::unique_ptr<Audio> nullAudio_;
  std::unique_ptr<Platform> nullPlatform_;
  std::unique_ptr<Random> defaultRandom_;
  std::unique_ptr<LibraryCache> ownLibraries_;
  std::unique_ptr<Node> root_;
  std::unique_ptr<KeyboardFocus> focus_;
  std::vector<std::unique_ptr<Node>> trash_;
  std::vector<Handler> posted_;
  std::vector<Animation> animations_;
  double nowMs_ = 0, lastFrameMs_ = 0;
  Point pointer_;
  Node* hovered_ = nullptr;
  Node* pressed_ = nullptr;
  Node* dragged_ = nullptr;
  Point dragOffset_;
  double wheelDelta_ = 0;
  GestureTracker gestures_;
  std::optional<int64_t> pointerFinger_;  // the finger that drives the pointer
  bool fingerPressed_ = false;            // it still holds its press
  PointerShape pointerShape_ = PointerShape::Auto;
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
