#include "stage/movie/library_check.h"

#include <map>
#include <optional>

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
    for (auto& [key, sym] : movie_.symbols) {
      if (auto s = resolveBase(sym, 0); !s) return s;
    }
    for (auto& [key, sym] : movie_.symbols) {
      if (auto s = checkReferences(sym); !s) return s;
    }
    std::map<std::string, int> state;
    for (auto& [key, sym] : movie_.symbols) {
      if (auto s = checkCycles(key, state); !s) return s;
    }
    for (auto& [key, sym] : movie_.symbols) {
      if (auto* clip = std::get_if<ClipDef>(&sym.def)) {
        for (auto& o : clip->overrides)
          if (auto s = checkTarget(key, o); !s) return s;
        for (auto& p : clip->placements)
          for (auto& o : p.overrides)
            if (auto s = checkTarget(p.symbol, o); !s) return s;
      }
    }
    return ok();
  }

  Status resolveBase(Symbol& sym, int depth) {
    auto* clip = std::get_if<ClipDef>(&sym.def);
    if (!clip || clip->extends.empty()) return ok();
    if (depth > 32) return Error{sym.file, sym.line, "extends goes round in a circle"};
    auto it = movie_.symbols.find(clip->extends);
    if (it == movie_.symbols.end())
      return Error{sym.file, sym.line, "extends \"" + clip->extends + "\", which does not exist"};
    auto* base = std::get_if<ClipDef>(&it->second.def);
    if (!base)
      return Error{sym.file, sym.line, "extends \"" + clip->extends + "\", which is not a clip"};
    if (auto s = resolveBase(it->second, depth + 1); !s) return s;
    ClipDef merged = *base;
    merged.extends.clear();
    merged.overrides.insert(merged.overrides.end(), clip->overrides.begin(), clip->overrides.end());
    if (!clip->className.empty()) merged.className = clip->className;
    for (auto& [name, value] : clip->settings) merged.settings[name] = value;
    sym.def = std::move(merged);
    return ok();
  }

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

  Status checkCycles(const std::string& key, std::map<std::string, int>& state) {
    int& st = state[key];
    if (st == 2) return ok();
    Symbol& sym = movie_.symbols.at(key);
    if (st == 1) return Error{sym.file, sym.line, "symbol \"" + sym.name + "\" contains itself"};
    st = 1;
    Status result = ok();
    eachPlacement(sym, [&](PlacementDef& p) {
      if (result) result = checkCycles(p.symbol, state);
    });
    state[key] = 2;
    return result;
  }

  // The target must be an instance on frame 1 of the symbol, found through named placements and
  // through anonymous clips written in place.
  Status checkTarget(const std::string& symbolKey, const Override& o) {
    if (o.target == ".") return ok();
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= o.target.size()) {
      size_t end = o.target.find('/', start);
      if (end == std::string::npos) end = o.target.size();
      parts.push_back(o.target.substr(start, end - start));
      start = end + 1;
    }
    std::string current = symbolKey;
    for (auto& part : parts) {
      auto found = findOnFirstFrame(current, part, 0);
      if (!found)
        return Error{o.file, o.line,
                     "target \"" + o.target + "\" names no instance on the first frame"};
      current = *found;
    }
    return ok();
  }

  std::optional<std::string> findOnFirstFrame(const std::string& key, const std::string& name,
                                              int depth) {
    if (depth > 16) return std::nullopt;
    Symbol& sym = movie_.symbols.at(key);
    std::optional<std::string> found;
    auto visit = [&](PlacementDef& p) {
      if (found || p.first != 1) return;
      if (p.name == name) {
        found = p.symbol;
      } else if (p.name.empty()) {
        found = findOnFirstFrame(p.symbol, name, depth + 1);
      }
    };
    eachPlacement(sym, visit);
    return found;
  }

 private:
  Movie& movie_;
  const BehaviourRegistry& behaviours_;
  int rootLine_;
};

}  // namespace

Status checkLibrary(Movie& movie, const BehaviourRegistry& behaviours, int rootLine) {
  return LibraryCheck(movie, behaviours, rootLine).run();
}

}  // namespace stage
