#pragma once
// A clip: numbered frames from 1, labels, at most one action per frame, and children placed on
// spans of frames.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stage/display/node.h"
#include "stage/display/node_handle.h"

namespace stage {

// How the stretch that starts at a key runs: evenly, or slow at its start, its end, or both.
enum class Ease { Linear, In, Out, InOut };

struct Keyframe {
  int frame = 1;
  std::optional<double> x, y, scaleX, scaleY, rotation, alpha;
  Ease ease = Ease::Linear;
};

struct Placement {
  int first = 1, last = 1;                               // the span of frames, inclusive
  std::function<std::unique_ptr<Node>(NodeHost&)> make;  // a fresh child on its own frame 1
  std::vector<Keyframe> keys;  // with two or more, the timeline tweens the child on every frame
};

struct Timeline {
  int frames = 1;
  std::vector<std::pair<std::string, int>> labels;
  std::vector<Placement> placements;                         // in depth order, bottom first
  std::map<std::string, std::string, std::less<>> settings;  // the symbol's, by name
};

class Clip final : public Node {
 public:
  static constexpr NodeKind kKind = NodeKind::Clip;
  Clip(NodeHost& host, std::shared_ptr<const Timeline> timeline);

  int currentFrame() const { return frame_; }
  int totalFrames() const { return timeline_->frames; }
  bool playing() const { return playing_; }
  std::optional<int> frameOf(const std::string& label) const;
  std::string labelAt(int frame) const;
  // The symbol's setting, unless the stage overrides it; nothing when neither gives one.
  std::optional<std::string> setting(std::string_view name) const;

  void setFrameAction(int frame, Handler action);
  // Runs between the first frame's placements and its action; templates fill their slots here.
  void addPrepare(Handler prepare) { prepare_.push_back(std::move(prepare)); }

  void start();  // enters frame 1, playing; called once when the clip is made
  void play() { playing_ = true; }
  void stop() { playing_ = false; }
  bool playFrom(int frame);
  bool stopAt(int frame);
  bool playFrom(const std::string& label);
  bool stopAt(const std::string& label);
  void nextFrame();  // stops there; nothing on the last frame
  void prevFrame();  // stops there; nothing on the first frame
  void tick();       // one frame of the timeline while playing; wraps from the last to the first

 private:
  void enterFrame(int frame);
  void updatePlacements(int frame);
  void applyKeys(Node& child, const Placement& p, int frame);

  std::shared_ptr<const Timeline> timeline_;
  std::map<int, Handler> actions_;    // sparse: a long timeline has few actions
  std::vector<NodeHandle<>> placed_;  // by placement; gone where absent or taken away
  std::vector<Handler> prepare_;
  int frame_ = 0;
  bool playing_ = true;
};

}  // namespace stage
