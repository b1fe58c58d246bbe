/*
 * Checks a movie's symbol library as a whole and changes it on the way: a clip that extends
 * another is replaced by its merged form, and the movie's object count is filled in. The passes
 * rely on their order. Bases are merged first, so later passes see inherited placements and class
 * names. References are then proved to exist, which lets the walk over the symbols look them up
 * without a test. The walk rules out cycles and measures sizes, and override targets come last
 * because their search recurses. The first error ends the work, when some clips may already be
 * merged.
 */
#include "stage/movie/library_check.h"

#include <map>
#include <optional>
#include <set>
#include <utility>

#include "stage/movie/limits.h"

namespace stage {

namespace {

class LibraryCheck {
 public:
  LibraryCheck(Movie& movie, const BehaviourRegistry& behaviours, int rootLine)
      : movie_(movie), behaviours_(behaviours), rootLine_(rootLine) {}

  Status run() {
    auto rootIt = movie_.symbols.find(movie_.root);
    if (rootIt == movie_.symbols.end())
      return Error{movie_.file, rootLine_, "root symbol \"" + movie_.root + "\" does not exist"};
    if (!std::holds_alternative<ClipDef>(rootIt->second.def))
      return Error{movie_.file, rootLine_, "root symbol \"" + movie_.root + "\" is not a clip"};
    // Symbols are changed in place but none is added or removed, so references and pointers into
    // the map stay good throughout.
    for (auto& [key, sym] : movie_.symbols) {
      if (auto s = resolveBase(sym); !s) return s;
    }
    for (auto& [key, sym] : movie_.symbols) {
      if (auto s = checkReferences(sym); !s) return s;
    }
    if (auto s = checkCyclesAndSize(); !s) return s;
    for (auto& [key, sym] : movie_.symbols) {
      if (auto* clip = std::get_if<ClipDef>(&sym.def)) {
        // A clip's own overrides are searched from the clip itself, a placement's from the symbol
        // it places.
        for (auto& o : clip->overrides)
          if (auto s = checkTarget(key, o); !s) return s;
        for (auto& p : clip->placements)
          for (auto& o : p.overrides)
            if (auto s = checkTarget(p.symbol, o); !s) return s;
      }
    }
    return ok();
  }

  // Follows the chain of bases without recursion, so a long legitimate chain is read and only a
  // true circle is refused; then merges from the deepest base up.
  Status resolveBase(Symbol& sym) {
    // Clips still to be merged, from sym towards its base. If "door" extends "gate" and "gate"
    // extends "frame", the chain is door, gate; frame extends nothing and stays out.
    std::vector<Symbol*> chain;
    std::set<Symbol*> seen;
    for (Symbol* cur = &sym;;) {
      auto* clip = std::get_if<ClipDef>(&cur->def);
      if (!clip || clip->extends.empty()) break;
      if (!seen.insert(cur).second)
        return Error{sym.file, sym.line, "extends goes round in a circle"};
      auto it = movie_.symbols.find(clip->extends);
      if (it == movie_.symbols.end())
        return Error{cur->file, cur->line,
                     "extends \"" + clip->extends + "\", which does not exist"};
      if (!std::holds_alternative<ClipDef>(it->second.def))
        return Error{cur->file, cur->line,
                     "extends \"" + clip->extends + "\", which is not a clip"};
      chain.push_back(cur);
      cur = &it->second;
    }
    // Deepest first, so that each base is already flat when it is copied: gate takes from frame,
    // then door takes from the finished gate.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      auto& clip = std::get<ClipDef>((*it)->def);
      // Frames, labels and placements come from the base. The clip's overrides go after the
      // inherited ones, its class name replaces the base's if it has one, and its settings win by
      // name.
      ClipDef merged = std::get<ClipDef>(movie_.symbols.at(clip.extends).def);
      // The empty extends marks the clip as flat: a later call that reaches it stops there and
      // does not merge it twice.
      merged.extends.clear();
      merged.overrides.insert(merged.overrides.end(), clip.overrides.begin(), clip.overrides.end());
      if (!clip.className.empty()) merged.className = clip.className;
      for (auto& [name, value] : clip.settings) merged.settings[name] = value;
      // Summed over the whole library. A base with 3 placements and 1 override, extended by a clip
      // with 2 overrides, adds 3 + 3 = 6; extending that clip with 1 more adds 3 + 4 = 7, so 13 in
      // all.
      copied_ += static_cast<long long>(merged.placements.size() + merged.overrides.size());
      if (copied_ > limits::kInstances)
        return Error{(*it)->file, (*it)->line,
                     "copies made by extends pass " + std::to_string(limits::kInstances) +
                         " placements and overrides"};
      (*it)->def = std::move(merged);
    }
    return ok();
  }

  // Visits only the placements a symbol holds directly. Texts, shapes and pictures hold none,
  // which makes them the leaves of the walk.
  template <class F>
  static void eachPlacement(Symbol& sym, F&& f) {
    if (auto* c = std::get_if<ClipDef>(&sym.def)) {
      for (auto& p : c->placements) f(p);
    } else if (auto* b = std::get_if<ButtonDef>(&sym.def)) {
      for (auto* list : {&b->up, &b->over, &b->down, &b->hit})
        for (auto& p : *list) f(p);
    }
  }

  Status checkReferences(Symbol& sym) {
    // The callback cannot return from this method, so it keeps the first error and passes over the
    // placements after it.
    Status result = ok();
    if (auto* c = std::get_if<ClipDef>(&sym.def)) {
      if (!c->className.empty() && !behaviours_.has(c->className))
        return Error{sym.file, sym.line, "behaviour class \"" + c->className + "\" is not known"};
    }
    eachPlacement(sym, [&](PlacementDef& p) {
      if (result && !movie_.symbols.count(p.symbol))
        result = Error{sym.file, p.line, "symbol \"" + p.symbol + "\" does not exist"};
    });
    return result;
  }

  // Depth first without recursion: a symbol met again while still open contains itself. On the
  // way back each symbol learns how deep its objects nest and how many it makes, saturating.
  Status checkCyclesAndSize() {
    // A symbol whose children are still being walked. The pointers lead to strings inside the
    // movie, which the walk does not alter. Depth and count start at 1 for the symbol itself.
    struct Open {
      const std::string* key;
      std::vector<const std::string*> children;
      size_t next = 0;
      int depth = 1;
      long long count = 1;
    };
    enum : char { kOpen = 1, kDone = 2 };
    // A key not yet met reads as 0, neither open nor done.
    std::map<std::string, char> state;
    std::map<std::string, std::pair<int, long long>> size;  // depth, objects
    for (auto& [rootKey, rootSym] : movie_.symbols) {
      if (state[rootKey]) continue;
      std::vector<Open> stack;
      auto open = [&](const std::string& key) {
        state[key] = kOpen;
        Open o{&key, {}};
        eachPlacement(movie_.symbols.at(key),
                      [&](PlacementDef& p) { o.children.push_back(&p.symbol); });
        stack.push_back(std::move(o));
      };
      open(rootKey);
      while (!stack.empty()) {
        Open& top = stack.back();
        if (top.next < top.children.size()) {
          const std::string& child = *top.children[top.next++];
          char st = state[child];
          if (st == kOpen) {
            Symbol& sym = movie_.symbols.at(child);
            return Error{sym.file, sym.line, "symbol " + describe(sym) + " contains itself"};
          }
          if (st == kDone) {
            // Added once per placement: a symbol of 5 objects placed three times gives 1 + 3 x 5 =
            // 16. One above the limit is enough to be refused, so the count is capped there and
            // cannot overflow.
            auto [d, c] = size.at(child);
            top.depth = std::max(top.depth, d + 1);
            top.count = std::min(top.count + c, limits::kInstances + 1);
          } else {
            // This may move the stack's storage, so top must not be used after it.
            open(movie_.symbols.find(child)->first);
          }
          continue;
        }
        Symbol& sym = movie_.symbols.at(*top.key);
        if (top.depth > limits::kNesting)
          return Error{sym.file, sym.line,
                       "symbol " + describe(sym) + " nests objects deeper than " +
                           std::to_string(limits::kNesting) + " levels"};
        if (top.count > limits::kInstances)
          return Error{sym.file, sym.line,
                       "symbol " + describe(sym) + " makes more than " +
                           std::to_string(limits::kInstances) + " objects"};
        state[*top.key] = kDone;
        size[*top.key] = {top.depth, top.count};
        // Moved out before the pop destroys what top refers to. The entry then on top is the
        // parent, which adds this child only now.
        Open done = std::move(top);
        stack.pop_back();
        if (!stack.empty()) {
          stack.back().depth = std::max(stack.back().depth, done.depth + 1);
          stack.back().count = std::min(stack.back().count + done.count, limits::kInstances + 1);
        }
      }
    }
    // run has found the root, and the loop has sized every symbol, so the key is present.
    movie_.objects = size.at(movie_.root).second;
    return checkOverrideSearch(size);
  }

  // Each override looks for its target among the objects of the instance it is made with; many
  // overrides over a large instance would stall every time the instance is made.
  Status checkOverrideSearch(const std::map<std::string, std::pair<int, long long>>& size) {
    long long work = 0;
    auto add = [&](const std::vector<Override>& overrides, const std::string& key) -> Status {
      for (auto& o : overrides) {
        // An override costs the object count of the symbol it searches: 3 overrides on a symbol of
        // 1000 objects add 3000. The total runs over the whole library.
        work += size.at(key).second;
        if (work > limits::kOverrideSearch)
          return Error{o.file, o.line,
                       "<set> overrides would search more than " +
                           std::to_string(limits::kOverrideSearch) + " objects"};
      }
      return ok();
    };
    for (auto& [key, sym] : movie_.symbols) {
      auto* clip = std::get_if<ClipDef>(&sym.def);
      if (!clip) continue;
      if (auto s = add(clip->overrides, key); !s) return s;
      for (auto& p : clip->placements)
        if (auto s = add(p.overrides, p.symbol); !s) return s;
    }
    return ok();
  }

  static std::string describe(const Symbol& sym) {
    return sym.name.empty() ? "written in place" : "\"" + sym.name + "\"";
  }

  // The target must be an instance on frame 1 of the symbol, found through named placements and
  // through anonymous clips written in place.
  Status checkTarget(const std::string& symbolKey, const Override& o) {
    if (o.target == ".") return ok();
    std::vector<std::string> parts;
    size_t start = 0;
    // "door/knob" gives characters 0-4 and 5-9; start then becomes 10, past the size of 9, and the
    // loop ends.
    while (start <= o.target.size()) {
      size_t end = o.target.find('/', start);
      if (end == std::string::npos) end = o.target.size();
      parts.push_back(o.target.substr(start, end - start));
      start = end + 1;
    }
    // Each part is looked for in the symbol of the instance that the part before it found.
    std::string current = symbolKey;
    for (auto& part : parts) {
      auto found = findOnFirstFrame(current, part);
      if (!found)
        return Error{o.file, o.line,
                     "target \"" + o.target + "\" names no instance on the first frame"};
      current = *found;
    }
    return ok();
  }

  // Remembered per symbol and name: anonymous placements fan out, and the same symbol is met
  // through many of them. The cycle check has bounded the depth.
  std::optional<std::string> findOnFirstFrame(const std::string& key, const std::string& name) {
    auto memoKey = std::make_pair(key, name);
    if (auto it = found_.find(memoKey); it != found_.end()) return it->second;
    Symbol& sym = movie_.symbols.at(key);
    std::optional<std::string> found;
    // The first match in placement order wins. A placement with another name is not entered, but
    // an unnamed one is, so a target leaves unnamed levels out of its path.
    auto visit = [&](PlacementDef& p) {
      if (found || p.first != 1) return;
      if (p.name == name) {
        found = p.symbol;
      } else if (p.name.empty()) {
        found = findOnFirstFrame(p.symbol, name);
      }
    };
    eachPlacement(sym, visit);
    // A miss is stored too, as an empty optional, so a failed search is not repeated.
    found_[memoKey] = found;
    return found;
  }

 private:
  Movie& movie_;
  const BehaviourRegistry& behaviours_;
  int rootLine_;
  long long copied_ = 0;
  // Holds good only while the symbols stay unchanged, so it must not be filled before the bases
  // are merged.
  std::map<std::pair<std::string, std::string>, std::optional<std::string>> found_;
};

}  // namespace

Status checkLibrary(Movie& movie, const BehaviourRegistry& behaviours, int rootLine) {
  return LibraryCheck(movie, behaviours, rootLine).run();
}

}  // namespace stage
