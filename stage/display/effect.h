#pragma once
// Transition effects: any node can run one on itself and everything below it. The node keeps what
// runs (kind, start, length, area); the renderer decides from that how each moment looks.
#include <cstdint>
#include <optional>
#include <string_view>

#include "stage/core/geometry.h"
#include "stage/display/node.h"

namespace stage {

enum class EffectKind {
  Blinds,
  Fade,
  Fly,
  Iris,
  Photo,
  PixelDissolve,
  Rotate,
  Squeeze,
  Wipe,
  Zoom
};
inline constexpr int kEffectKinds = 10;

struct RunningEffect {
  EffectKind kind = EffectKind::Fade;
  double startMs = 0, durationMs = 250;
  Rect area;          // local units the effect acts on: what is drawn below, when it starts
  uint32_t seed = 0;  // the dissolve's order of cells
  // 0 when it starts, 1 at its end; the node comes into view over that stretch.
  double progress(double nowMs) const;
};

// Names as authors write them, compared exactly.
std::optional<EffectKind> effectNamed(std::string_view name);
const char* effectName(EffectKind kind);

// Starts the effect on the node, direction in, on the stage's wall time; a new one replaces any
// running. It ends by itself, or with the node.
void startEffect(Node& node, EffectKind kind, double durationMs);

// Everything drawn below the node, in its local units.
Rect localBounds(const Node& node);

}  // namespace stage
