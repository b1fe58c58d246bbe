/*
 * Starts timed effects on nodes and measures the area they cover. startEffect() stores the effect
 * on the node and keeps only a weak pointer in the clock's callback, which clears the effect once
 * its progress reaches 1. Replacing the effect makes the old callback end without touching the new
 * one.
 */
#include "stage/display/effect.h"

#include <algorithm>
#include <array>

#include "stage/display/node_host.h"

namespace stage {

namespace {

// Indexed by the enum's value, so the order must be that of EffectKind.
constexpr std::array<const char*, kEffectKinds> kNames = {
    "Blinds", "Fade", "Fly", "Iris", "Photo", "PixelDissolve", "Rotate", "Squeeze", "Wipe", "Zoom"};

Rect boundsIn(const Node& n, const Matrix& toTarget) {
  if (!n.visible()) return {};
  Rect own = n.contentBounds();
  Rect r = own.empty() ? Rect{} : toTarget.map(own);
  for (auto& c : n.children()) r = r.united(boundsIn(*c, toTarget * c->localMatrix()));
  return r;
}

}  // namespace

double RunningEffect::progress(double nowMs) const {
  // No length means finished at once, and avoids dividing by zero. Otherwise a start of 1000 and a
  // length of 250 give 0.5 at 1125.
  if (durationMs <= 0) return 1;
  return std::clamp((nowMs - startMs) / durationMs, 0.0, 1.0);
}

std::optional<EffectKind> effectNamed(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i) {
    if (name == kNames[i]) return static_cast<EffectKind>(i);
  }
  return std::nullopt;
}

const char* effectName(EffectKind kind) {
  return kNames[static_cast<size_t>(kind)];
}

Rect localBounds(const Node& node) {
  return boundsIn(node, Matrix{});
}

void startEffect(Node& node, EffectKind kind, double durationMs) {
  Clock& clock = node.host().clock();
  RunningEffect e{kind, clock.now(), durationMs, localBounds(node),
                  static_cast<uint32_t>(clock.now() * 7919) ^ static_cast<uint32_t>(node.id())};
  std::weak_ptr<RunningEffect> running = node.setEffect(e);
  Node* target = &node;
  clock.animate([running, target](double nowMs) {
    auto effect = running.lock();
    if (!effect) return false;  // replaced, or gone with its node
    if (effect->progress(nowMs) < 1) return true;
    target->clearEffect();
    return false;
  });
}

}  // namespace stage
