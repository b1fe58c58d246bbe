#include "stage/display/page_view.h"

#include <algorithm>

#include "stage/display/text_block.h"

namespace stage {

namespace {

TextBlock* findText(Node& from, const std::string& name) {
  if (auto* t = dynamic_cast<TextBlock*>(&from); t && t->name() == name) return t;
  for (auto& c : from.children()) {
    if (TextBlock* t = findText(*c, name)) return t;
  }
  return nullptr;
}

}  // namespace

Matrix fitPage(const PageGeometry& g) {
  if (g.pageWidth <= 0 || g.pageHeight <= 0) return Matrix::of(g.box.x, g.box.y, 1, 1, 0);
  double s = std::min(g.box.w / g.pageWidth, g.box.h / g.pageHeight);
  double x = g.box.x + (g.box.w - g.pageWidth * s) / 2;
  double y = g.box.y + (g.box.h - g.pageHeight * s) / 2;
  return Matrix::of(x, y, s, s, 0);
}

PageView::PageView(NodeHost& host, PageGeometry geometry, std::string placeholderMovie)
    : Node(host), geometry_(geometry), placeholder_(std::move(placeholderMovie)) {}

void PageView::show(const std::string& source, const std::string& pageName) {
  for (auto& [src, loader] : pages_) {
    loader->setVisible(false);
    loader->setName("cached");
  }
  Loader& page = loaderFor(source, pageName);
  page.setVisible(true);
  page.setName("shown");
  shown_ = source;
}

Loader& PageView::loaderFor(const std::string& source, const std::string& pageName) {
  if (auto it = pages_.find(source); it != pages_.end()) return *it->second;
  auto made = std::make_unique<Loader>(host());
  Matrix fit = fitPage(geometry_);
  made->setPosition(fit.tx, fit.ty);
  made->setScale(fit.a);
  Loader* loader = static_cast<Loader*>(addChild(std::move(made)));
  pages_[source] = loader;
  loader->onDone([this, loader, pageName](bool loaded) {
    if (!loaded) showPlaceholder(*loader, pageName);
  });
  if (!loader->load(source)) showPlaceholder(*loader, pageName);
  return *loader;
}

void PageView::showPlaceholder(Loader& loader, const std::string& pageName) {
  Loader* l = &loader;
  // Tried once: a placeholder that fails too leaves the box empty.
  loader.onDone([l, pageName](bool loaded) {
    l->onDone(nullptr);
    if (!loaded) return;
    if (TextBlock* name = findText(*l, "pageName")) name->setText(pageName);
  });
  (void)loader.load(placeholder_);
}

}  // namespace stage
