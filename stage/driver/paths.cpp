#include "stage/driver/paths.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace stage {

std::string pathOf(const Node& node) {
  std::vector<std::string> parts;
  for (const Node* n = &node; n->parent(); n = n->parent()) {
    parts.push_back(n->name().empty() ? "#" + std::to_string(n->parent()->indexOf(n)) : n->name());
  }
  std::string out;
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    if (!out.empty()) out += '/';
    out += *it;
  }
  return out;
}

namespace {

bool matches(const Node& n, const std::string& seg) {
  if (seg == "*") return true;
  if (seg[0] == '@') return n.symbol() == seg.substr(1);
  if (seg[0] == '#') {
    const Node* p = n.parent();
    return p && "#" + std::to_string(p->indexOf(&n)) == seg;
  }
  return n.name() == seg;
}

// The segments matched so far along the chain from the root: `at[i]` says that segs[0..i) match
// it. Each level is worked out from its parent's, so "**" never backtracks.
using Matched = std::vector<bool>;

void closeOverEmptyStars(Matched& at, const std::vector<std::string>& segs) {
  for (size_t i = 0; i < segs.size(); ++i) {
    if (at[i] && segs[i] == "**") at[i + 1] = true;
  }
}

Matched step(const Matched& parent, const Node& n, const std::vector<std::string>& segs) {
  Matched at(segs.size() + 1, false);
  for (size_t i = 0; i < segs.size(); ++i) {
    if (!parent[i]) continue;
    if (segs[i] == "**") {
      at[i] = true;  // one more level inside the "**"
    } else if (matches(n, segs[i])) {
      at[i + 1] = true;
    }
  }
  closeOverEmptyStars(at, segs);
  return at;
}

}  // namespace

Node* findPath(Node& root, const std::string& path) {
  std::vector<std::string> segs;
  size_t start = 0;
  while (start < path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) segs.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  if (segs.empty()) return &root;
  Matched atRoot(segs.size() + 1, false);
  atRoot[0] = true;
  closeOverEmptyStars(atRoot, segs);
  // Depth first in display order, with an explicit stack: the tree may be deep.
  std::vector<std::pair<Node*, Matched>> stack;
  auto pushChildren = [&](Node& n, const Matched& at) {
    if (std::none_of(at.begin(), at.end() - 1, [](bool b) { return b; })) return;
    const auto& kids = n.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.emplace_back(it->get(), at);
  };
  pushChildren(root, atRoot);
  while (!stack.empty()) {
    auto [n, parentAt] = std::move(stack.back());
    stack.pop_back();
    Matched at = step(parentAt, *n, segs);
    if (at.back()) return n;
    pushChildren(*n, at);
  }
  return nullptr;
}

}  // namespace stage
