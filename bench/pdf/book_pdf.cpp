// Writes the textbook's pages as one PDF, each page drawn as the textbook draws it (its figures as
// paths, its texts shaped by the same engine in the faces of the book's font pack, as glyphs), for
// comparing the textbook with a PDF reader on the same pages.
// Usage: book-pdf APP_DIR OUT.pdf
#include <cairo-pdf.h>
#include <cairo.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "stage/core/app_folder.h"
#include "stage/display/shape.h"
#include "stage/display/text_block.h"
#include "stage/movie/behaviours.h"
#include "stage/player.h"
#include "stage/render/leaf_raster.h"
#include "stage/text/text_engine.h"

namespace {

// Draws the node and then its children in list order, so a later sibling covers an earlier one.
// Each call pairs cairo_save with cairo_restore, so a node's matrix and clip reach its whole
// subtree but never its siblings.
void drawNode(cairo_t* cr, const stage::Node& node, stage::TextEngine& text) {
  // Returning here drops the children as well: a visible child of a hidden or fully transparent
  // node is not drawn.
  if (!node.visible() || node.alpha() <= 0) return;
  cairo_save(cr);
  stage::Matrix m = node.localMatrix();
  cairo_matrix_t local{m.a, m.b, m.c, m.d, m.tx, m.ty};
  cairo_transform(cr, &local);
  // The clip is set after the transform, so its rectangle is read in the node's own coordinates.
  if (const auto& clip = node.clipRect()) {
    cairo_rectangle(cr, clip->x, clip->y, clip->w, clip->h);
    cairo_clip(cr);
  }
  bool faded = node.alpha() < 1;
  // The node and its children are drawn opaque into a group, which is then painted once at the
  // node's alpha. Two overlapping children under a node of alpha 0.5 thus cover half of what lies
  // behind; faded one by one they would cover 0.75 where they overlap.
  if (faded) cairo_push_group(cr);
  if (node.kind() == stage::NodeKind::Shape)
    stage::drawShape(cr, static_cast<const stage::Shape&>(node).data());
  if (node.kind() == stage::NodeKind::Text)
    text.draw(cr, static_cast<const stage::TextBlock&>(node));
  for (const auto& child : node.children()) drawNode(cr, *child, text);
  if (faded) {
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, node.alpha());
  }
  cairo_restore(cr);
}

int fail(const std::string& why) {
  std::cerr << "book-pdf: " << why << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return fail("usage: book-pdf APP_DIR OUT.pdf");
  std::string dir = argv[1];
  auto text = stage::TextEngine::open(dir);
  if (!text) return fail(text.error().describe());
  stage::AppFolder files(dir);
  auto pack = files.read("book-fonts.pack");
  if (!pack) return fail(pack.error().describe());
  if (auto added = (*text)->addPack("book", *pack); !added) return fail(added.error().describe());
  stage::BehaviourRegistry behaviours;
  // The 1 by 1 size is only a start: each page sets its own before anything is drawn on it. The
  // surface counts in points, so one stage unit becomes one point.
  cairo_surface_t* pdf = cairo_pdf_surface_create(argv[2], 1, 1);
  int pages = 0;
  // Pages are numbered from 1 without gaps, and the first missing number ends the book: with files
  // 1, 2 and 4, two pages are written.
  for (int n = 1; std::filesystem::exists(dir + "/u2all/" + std::to_string(n) + ".movie"); ++n) {
    stage::Player page(files, behaviours, stage::Services{.text = text->get()});
    std::string name = "u2all/" + std::to_string(n) + ".movie";
    if (auto opened = page.open(name); !opened) return fail(opened.error().describe());
    const stage::StageConfig& size = page.stage().config();
    cairo_pdf_surface_set_size(pdf, size.width, size.height);
    cairo_t* cr = cairo_create(pdf);
    drawNode(cr, *page.stage().root(), **text);
    cairo_show_page(cr);
    cairo_destroy(cr);
    ++pages;
  }
  // Finishing writes out the rest of the file, so the status is read only afterwards, to catch a
  // failed write too, and before the surface is destroyed.
  cairo_surface_finish(pdf);
  cairo_status_t status = cairo_surface_status(pdf);
  cairo_surface_destroy(pdf);
  if (status != CAIRO_STATUS_SUCCESS) return fail(cairo_status_to_string(status));
  if (pages == 0) return fail("no pages in " + dir + "/u2all");
  std::cout << pages << " pages\n";
  return 0;
}
