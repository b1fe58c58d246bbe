/*
 * Keeps one hidden loader per page source and switches which one is visible. show() finds or makes
 * the loader through pageFor(); the loader's done handler leads to settle(), or to fail(), which
 * loads the placeholder into the same loader and then settles. Visibility changes only in
 * settle(), and only for the page wanted last, so the earlier page stays up meanwhile.
 */
#include "stage/display/page_view.h"

#include <algorithm>

#include "stage/display/text_block.h"

namespace stage {

namespace {

// Depth first, `from` itself included; the first match wins, null when there is none.
TextBlock* findText(Node& from, const std::string& name) {
  if (auto* t = dynamic_cast<TextBlock*>(&from); t && t->name() == name) return t;
  for (auto& c : from.children()) {
    if (TextBlock* t = findText(*c, name)) return t;
  }
  return nullptr;
}

}  // namespace

Matrix fitPage(const PageGeometry& g) {
  // A page without a size would divide by zero below, so it goes unscaled at the box's corner.
  if (g.pageWidth <= 0 || g.pageHeight <= 0) return Matrix::of(g.box.x, g.box.y, 1, 1, 0);
  // The smaller ratio keeps the whole page inside: a 400x400 page in an 800x600 box at the origin
  // gets scale 1.5 and x = 100, y = 0.
  double s = std::min(g.box.w / g.pageWidth, g.box.h / g.pageHeight);
  double x = g.box.x + (g.box.w - g.pageWidth * s) / 2;
  double y = g.box.y + (g.box.h - g.pageHeight * s) / 2;
  return Matrix::of(x, y, s, s, 0);
}

PageView::PageView(NodeHost& host, PageGeometry geometry, std::string placeholderMovie)
    : Node(host), geometry_(geometry), placeholder_(std::move(placeholderMovie)) {}

void PageView::show(const std::string& source, const std::string& pageName) {
  shown_ = source;
  wanted_ = &pageFor(source, pageName);
  name();
  // A page that settled earlier starts no new load here, so it has to be brought up directly.
  if (wanted_->settled) settle(*wanted_);
}

void PageView::name() {
  for (auto& [src, page] : pages_) {
    if (&page == wanted_) {
      page.loader->setName("shown");
    } else {
      page.loader->setName(page.loader->visible() ? "previous" : "cached");
    }
  }
}

void PageView::settle(Page& page) {
  page.settled = true;
  // A page that comes in after another was asked for is only marked settled; it stays hidden until
  // show() wants it again.
  if (&page != wanted_) return;
  for (auto& [src, p] : pages_) p.loader->setVisible(&p == wanted_);
  name();
}

PageView::Page& PageView::pageFor(const std::string& source, const std::string& pageName) {
  if (auto it = pages_.find(source); it != pages_.end()) return it->second;
  auto made = std::make_unique<Loader>(host());
  Matrix fit = fitPage(geometry_);
  made->setPosition(fit.tx, fit.ty);
  made->setScale(fit.a);
  made->setVisible(false);
  Page& page = pages_[source];
  page.loader = static_cast<Loader*>(addChild(std::move(made)));
  // Map entries keep their address as others are added and none is erased here, so the handler and
  // wanted_ may hold plain pointers.
  Page* p = &page;
  page.loader->onDone([this, p, pageName](bool loaded) {
    if (loaded) {
      settle(*p);
    } else {
      fail(*p, pageName);
    }
  });
  if (!page.loader->load(source, MovieKind::Page)) fail(page, pageName);
  return page;
}

void PageView::fail(Page& page, const std::string& pageName) {
  if (failed_) failed_(page.loader->failure());
  Loader* l = page.loader;
  Page* p = &page;
  // Tried once: a placeholder that fails too leaves the box empty.
  l->onDone([this, l, p, pageName](bool loaded) {
    l->onDone(nullptr);
    if (loaded) {
      if (TextBlock* name = findText(*l, "pageName")) name->setText(pageName);
    }
    settle(*p);
  });
  (void)l->load(placeholder_, MovieKind::Page);
}

}  // namespace stage
