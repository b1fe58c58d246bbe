#pragma once
// What hosts the display tree: node ids, the change counter the renderers watch, the marks of
// areas drawn afresh, the trash where discarded nodes wait, and the runtime services nodes use.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stage/core/clock.h"
#include "stage/core/geometry.h"

namespace stage {

class MovieSource;
class Node;
class PointerReading;
class TextMeasurer;

class NodeHost {
 public:
  virtual ~NodeHost() = default;

  // Unique for the host's lifetime, unlike an address, which a new node may reuse.
  virtual uint64_t nextNodeId() = 0;
  virtual Node* root() const = 0;
  // Drawn over the root and never hit: what the authoring modes tell the author. None here.
  virtual Node* overlay() const { return nullptr; }

  // Bumped by every change the renderer must show or the keyboard's focus must follow (what is
  // a control, where, whether it is enabled).
  virtual void markChanged() = 0;
  virtual uint64_t changes() const = 0;
  // Whatever draws a node in a way its properties do not show (a transition effect) marks the
  // stage area it redraws here.
  virtual void markDamaged(const Rect& stageArea) = 0;
  // Appends the areas marked after change `since`; false when marks that old were let go, so
  // that everything must be drawn afresh.
  virtual bool damagedSince(uint64_t since, std::vector<Rect>& out) const = 0;

  // Discarded nodes wait here until the current event has finished.
  virtual void trash(std::unique_ptr<Node> node) = 0;
  virtual void flushTrash() = 0;
  // A node leaving the tree: whatever input state holds it lets go.
  virtual void released(const Node& node) = 0;

  virtual Clock& clock() = 0;
  virtual const Clock& clock() const = 0;
  virtual const PointerReading& pointerReading() const = 0;
  virtual TextMeasurer* textMeasurer() const = 0;  // none: texts take the height they are given
  virtual MovieSource* movies() const = 0;         // none: loaders fail
  // A value given at start in place of what a clip's symbol says.
  virtual std::optional<std::string> settingOverride(std::string_view name) const = 0;
};

}  // namespace stage
