/*
 * Builds display nodes from a movie's symbols by recursion: make() creates the node of one symbol,
 * and makePlaced() calls it for a placement and then sets position, scale and the rest. A button's
 * children are made at once, a clip's when its timeline asks for them. Overrides go through
 * applyOverride(), put off by addPrepare() for clips. The stored callbacks hold plain pointers to
 * the maker and into the movie's definitions, so the maker has to outlive the nodes.
 */
#include "stage/movie/instantiate.h"

#include <deque>

#include "stage/display/button.h"
#include "stage/display/picture.h"

namespace stage {

MovieMaker::MovieMaker(std::shared_ptr<const Movie> movie, const BehaviourRegistry& behaviours)
    : movie_(std::move(movie)), behaviours_(behaviours) {}

std::unique_ptr<Node> MovieMaker::makeRoot(NodeHost& host) {
  auto root = make(host, movie_->root);
  // Needs a maker owned by a shared_ptr. make() retains nothing, so whoever calls it directly must
  // keep the maker alive.
  if (root) root->retain(shared_from_this());
  return root;
}

// Clips of the same symbol share one timeline, cached by key. `cached` refers to the map's own
// slot and is filled once the timeline is complete.
std::shared_ptr<const Timeline> MovieMaker::timelineOf(const std::string& key, const ClipDef& def) {
  auto& cached = timelines_[key];
  if (cached) return cached;
  auto t = std::make_shared<Timeline>();
  t->frames = def.frames;
  t->labels = def.labels;
  t->settings.insert(def.settings.begin(), def.settings.end());
  for (const PlacementDef& p : def.placements) {
    Placement pl;
    pl.first = p.first;
    pl.last = p.last;
    pl.keys = p.keys;
    // The maker outlives every node it made: the root retains it.
    const PlacementDef* def_p = &p;
    pl.make = [this, def_p](NodeHost& s) { return makePlaced(s, *def_p); };
    t->placements.push_back(std::move(pl));
  }
  cached = t;
  return cached;
}

// Overrides come after the placement's own values and so win: with x 10 in the placement and x 25
// in an override of target ".", the node ends at 25.
std::unique_ptr<Node> MovieMaker::makePlaced(NodeHost& host, const PlacementDef& p) {
  auto node = make(host, p.symbol);
  if (!node) return nullptr;
  if (!p.name.empty()) node->setName(p.name);
  node->setPosition(p.x, p.y);
  node->setScaleX(p.scaleX);
  node->setScaleY(p.scaleY);
  node->setRotation(p.rotation);
  node->setAlpha(p.alpha);
  node->setVisible(p.visible);
  if (!p.overrides.empty()) {
    const auto* overrides = &p.overrides;
    Node* self = node.get();
    auto apply = [self, overrides] {
      for (auto& o : *overrides) applyOverride(*self, o);
    };
    // A clip's descendants exist only once its first frame is laid out.
    if (auto* clip = dynamic_cast<Clip*>(self)) {
      clip->addPrepare(apply);
    } else {
      apply();
    }
  }
  return node;
}

// An unknown key gives null, which makePlaced() passes on and a button's state leaves out.
std::unique_ptr<Node> MovieMaker::make(NodeHost& host, const std::string& key) {
  auto it = movie_->symbols.find(key);
  if (it == movie_->symbols.end()) return nullptr;
  const Symbol& sym = it->second;
  std::unique_ptr<Node> node;
  if (auto* c = std::get_if<ClipDef>(&sym.def)) {
    auto clip = std::make_unique<Clip>(host, timelineOf(key, *c));
    if (!c->className.empty()) {
      // The behaviour takes the clip by reference, so the clip is made first. For a class name
      // that is not registered, the registry returns null.
      auto b = behaviours_.make(c->className, *clip);
      clip->setBehaviour(std::move(b), c->className);
    }
    if (!c->overrides.empty()) {
      Clip* raw = clip.get();
      const auto* overrides = &c->overrides;
      clip->addPrepare([raw, overrides] {
        for (auto& o : *overrides) applyOverride(*raw, o);
      });
    }
    node = std::move(clip);
  } else if (auto* b = std::get_if<ButtonDef>(&sym.def)) {
    auto button = std::make_unique<Button>(host);
    auto state = [&](const std::vector<PlacementDef>& list) {
      auto group = std::make_unique<Node>(host);
      for (auto& p : list) {
        if (auto child = makePlaced(host, p)) {
          Node* raw = group->addChild(std::move(child));
          // make() returns clips not started, so those in a button's state are started here, once
          // they are in their group.
          if (auto* cc = dynamic_cast<Clip*>(raw)) cc->start();
        }
      }
      return group;
    };
    // Without a hit area the button gets null rather than an empty group, which keeps the two
    // cases apart.
    button->setStates(state(b->up), state(b->over), state(b->down),
                      b->hasHit ? state(b->hit) : nullptr);
    button->setLabel(b->label);
    node = std::move(button);
  } else if (auto* t = std::get_if<TextDef>(&sym.def)) {
    node = std::make_unique<TextBlock>(host, t->text, t->style, t->width, t->height, t->wrap);
  } else if (auto* s = std::get_if<ShapeDef>(&sym.def)) {
    node = std::make_unique<Shape>(host, s->data);
  } else if (auto* pic = std::get_if<PictureDef>(&sym.def)) {
    node = std::make_unique<Picture>(host, pic->png, pic->width, pic->height);
  }
  if (node && !sym.name.empty()) node->setSymbol(sym.name);
  return node;
}

// The level nearest to `from` wins: a child called "title" is found before a grandchild of that
// name. `from` itself is not compared.
Node* findDescendant(Node& from, const std::string& name) {
  std::deque<Node*> queue{&from};
  while (!queue.empty()) {
    Node* n = queue.front();
    queue.pop_front();
    for (auto& c : n->children()) {
      if (c->name() == name) return c.get();
      queue.push_back(c.get());
    }
  }
  return nullptr;
}

bool applyOverride(Node& instance, const Override& o) {
  Node* target = &instance;
  if (o.target != ".") {
    size_t start = 0;
    // Walks a path name by name: "menu/title" looks for "menu" (0 to 4), then for "title" below it
    // (5 to 10), and stops as 11 is past the size. Each step searches at any depth, so a path may
    // leave out levels. A name that is not found ends the walk with null.
    while (target && start <= o.target.size()) {
      size_t end = o.target.find('/', start);
      if (end == std::string::npos) end = o.target.size();
      target = findDescendant(*target, o.target.substr(start, end - start));
      start = end + 1;
    }
  }
  if (!target) return false;
  if (o.x) target->setX(*o.x);
  if (o.y) target->setY(*o.y);
  if (o.scaleX) target->setScaleX(*o.scaleX);
  if (o.scaleY) target->setScaleY(*o.scaleY);
  if (o.rotation) target->setRotation(*o.rotation);
  if (o.alpha) target->setAlpha(*o.alpha);
  if (o.visible) target->setVisible(*o.visible);
  // For a target that is not a text block the text fields are ignored, and the result is still
  // true.
  if (auto* text = dynamic_cast<TextBlock*>(target)) {
    if (o.text) text->setText(*o.text);
    if (o.width) text->setBoxWidth(*o.width);
    // Starts from the present style, so that what the override leaves out is kept, and sets it
    // once with all the changes.
    TextStyle st = text->style();
    if (o.font) st.face = *o.font;
    if (o.size) st.size = *o.size;
    if (o.bold) st.bold = *o.bold;
    if (o.color) st.color = *o.color;
    if (o.align) st.align = *o.align;
    text->setStyle(st);
  }
  return true;
}

}  // namespace stage
