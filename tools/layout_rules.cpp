#include "tools/layout_rules.h"

#include <cstdio>

#include "stage/display/text_block.h"
#include "stage/driver/paths.h"

namespace tools {

namespace {

constexpr double kSlack = 0.5;  // touching edges and rounding are no overlap

struct Leaf {
  const stage::Node* node;
  stage::Rect box;  // on the stage
};

void collect(const stage::Node& n, std::vector<Leaf>& leaves) {
  if (!n.visible()) return;
  if (stage::Rect own = n.contentBounds(); !own.empty()) {
    leaves.push_back({&n, n.stageMatrix().map(own)});
  }
  for (auto& c : n.children()) collect(*c, leaves);
}

std::string describe(const stage::Rect& r) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f x %.1f)", r.x, r.y, r.w, r.h);
  return buf;
}

std::string kindOf(const stage::Node& n) {
  switch (n.kind()) {
    case stage::NodeKind::Text:
      return "text";
    case stage::NodeKind::Shape:
      return "shape";
    case stage::NodeKind::Picture:
      return "picture";
    default:
      return "object";
  }
}

}  // namespace

std::vector<std::string> layoutProblems(const stage::Node& root, double stageWidth,
                                        double stageHeight) {
  std::vector<Leaf> leaves;
  collect(root, leaves);
  std::vector<std::string> problems;
  for (const auto& leaf : leaves) {
    const auto& b = leaf.box;
    if (b.x < -kSlack || b.y < -kSlack || b.x + b.w > stageWidth + kSlack ||
        b.y + b.h > stageHeight + kSlack) {
      problems.push_back(kindOf(*leaf.node) + " at " + stage::pathOf(*leaf.node) + " " +
                         describe(b) + " reaches outside the stage");
    }
  }
  std::vector<const Leaf*> texts;
  for (const auto& leaf : leaves) {
    if (leaf.node->kind() == stage::NodeKind::Text) texts.push_back(&leaf);
  }
  for (size_t i = 0; i < texts.size(); ++i) {
    for (size_t j = i + 1; j < texts.size(); ++j) {
      stage::Rect both = texts[i]->box.intersected(texts[j]->box);
      if (both.w <= kSlack || both.h <= kSlack) continue;
      auto* a = static_cast<const stage::TextBlock*>(texts[i]->node);
      auto* b = static_cast<const stage::TextBlock*>(texts[j]->node);
      problems.push_back("texts \"" + a->text() + "\" at " + stage::pathOf(*a) + " and \"" +
                         b->text() + "\" at " + stage::pathOf(*b) + " overlap " + describe(both));
    }
  }
  return problems;
}

}  // namespace tools
