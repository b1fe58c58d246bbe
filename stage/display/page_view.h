#pragma once
// Shows one page file at a time, fitted into a box. Pages once shown stay loaded, hidden, for the
// life of the view, so a page seen again comes back from the rasters already made. A page file
// that is missing or broken shows the placeholder movie, its text block `pageName` telling which.
#include <map>
#include <string>

#include "stage/display/loader.h"
#include "stage/display/node.h"

namespace stage {

struct PageGeometry {
  Rect box;                              // where the page goes, in the view's units
  double pageWidth = 0, pageHeight = 0;  // the page file's own stage size
};

class PageView : public Node {
 public:
  PageView(NodeHost& host, PageGeometry geometry, std::string placeholderMovie);

  // The shown child is named "shown", the others "cached".
  void show(const std::string& source, const std::string& pageName);
  const std::string& shownSource() const { return shown_; }

 private:
  Loader& loaderFor(const std::string& source, const std::string& pageName);
  void showPlaceholder(Loader& loader, const std::string& pageName);

  PageGeometry geometry_;
  std::string placeholder_;
  std::map<std::string, Loader*> pages_;  // children, by source
  std::string shown_;
};

// Fits a page of the given size into the box: its scale and where its origin goes.
Matrix fitPage(const PageGeometry& g);

}  // namespace stage
