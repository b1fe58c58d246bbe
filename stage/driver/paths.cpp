#include "stage/driver/paths.h"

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

// Whether the chain of ancestors from the root down to `chain[k]` matches `segs[0..i)`.
bool matchUp(const std::vector<const Node*>& chain, size_t k, const std::vector<std::string>& segs,
             size_t i) {
  // chain[0] is the root; chain[k] the object a segment would name.
  if (i == 0) return k == 0;
  const std::string& seg = segs[i - 1];
  if (seg == "**") {
    // none included, or one more level
    return matchUp(chain, k, segs, i - 1) || (k > 0 && matchUp(chain, k - 1, segs, i));
  }
  return k > 0 && matches(*chain[k], seg) && matchUp(chain, k - 1, segs, i - 1);
}

Node* firstMatch(Node& n, std::vector<const Node*>& chain, const std::vector<std::string>& segs) {
  chain.push_back(&n);
  if (chain.size() > 1 && matchUp(chain, chain.size() - 1, segs, segs.size())) return &n;
  for (auto& c : n.children()) {
    if (Node* hit = firstMatch(*c, chain, segs)) return hit;
  }
  chain.pop_back();
  return nullptr;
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
  std::vector<const Node*> chain;
  return firstMatch(root, chain, segs);
}

}  // namespace stage
