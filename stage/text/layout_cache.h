#pragma once
// Layouts kept by what decides them, so a block asked about again costs a lookup.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "stage/display/text_block.h"
#include "stage/text/text_layout.h"

namespace stage {

class LayoutCache {
 public:
  // Past this many layouts the cache starts afresh: texts that change every frame would otherwise
  // pile up.
  static constexpr size_t kCapacity = 2048;

  const Layout* find(const TextBlock& block) const {
    auto it = layouts_.find(KeyView{block});
    return it == layouts_.end() ? nullptr : it->second.get();
  }
  // The layout as a drawing on another thread holds it: it outlives the cache starting afresh.
  std::shared_ptr<const Layout> share(const TextBlock& block) const {
    auto it = layouts_.find(KeyView{block});
    return it == layouts_.end() ? nullptr : it->second;
  }
  void clear() { layouts_.clear(); }
  const Layout& insert(const TextBlock& block, Layout layout) {
    if (layouts_.size() >= kCapacity) layouts_.clear();
    auto shared = std::make_shared<const Layout>(std::move(layout));
    return *layouts_.insert_or_assign(Key{block}, std::move(shared)).first->second;
  }

 private:
  using Tied = std::tuple<std::string_view, std::string_view, double, double, bool, bool, TextAlign,
                          double, TextVAlign, TextDirection, double>;
  struct KeyView {
    const TextBlock& block;
    Tied tied() const {
      const TextStyle& s = block.style();
      return {block.text(), s.face,        s.size,   block.boxWidth(),
              s.bold,       block.wraps(), s.align,  block.givenHeight(),
              s.valign,     s.direction,   s.leading};
    }
  };
  struct Key {
    explicit Key(const TextBlock& b)
        : text(b.text()),
          face(b.style().face),
          size(b.style().size),
          width(b.boxWidth()),
          bold(b.style().bold),
          wrap(b.wraps()),
          align(b.style().align),
          height(b.givenHeight()),
          valign(b.style().valign),
          direction(b.style().direction),
          leading(b.style().leading) {}
    std::string text, face;
    double size, width;
    bool bold, wrap;
    TextAlign align;
    double height;
    TextVAlign valign;
    TextDirection direction;
    double leading;
    Tied tied() const {
      return {text, face, size, width, bold, wrap, align, height, valign, direction, leading};
    }
  };
  struct Less {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return a.tied() < b.tied();
    }
  };
  std::map<Key, std::shared_ptr<const Layout>, Less> layouts_;
};

}  // namespace stage
