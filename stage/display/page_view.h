#pragma once
// Shows one page file at a time, fitted into a box. Pages are read on a worker and shown once in,
// the page before staying until then. Pages once shown stay loaded, hidden, for the life of the
// view, so a page seen again comes back from the rasters already made. A page file that is
// missing or broken shows the placeholder movie, its text block `pageName` telling which.
#include <functional>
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

  // The page asked for is named "shown" at once and shows once it is in (or its placeholder is);
  // until then the page shown before stays, named "previous". The others are "cached".
  void show(const std::string& source, const std::string& pageName);
  const std::string& shownSource() const { return shown_; }
  // Told why a page file is not shown, once for each file.
  void onPageFailed(std::function<void(const std::string& why)> failed) {
    failed_ = std::move(failed);
  }

 private:
  struct Page {
    Loader* loader = nullptr;
    bool settled = false;  // in, or its placeholder tried
  };
  Page& pageFor(const std::string& source, const std::string& pageName);
  void fail(Page& page, const std::string& pageName);
  void settle(Page& page);
  void name();

  PageGeometry geometry_;
  std::string placeholder_;
  std::map<std::string, Page> pages_;  // by source; the loaders are children
  Page* wanted_ = nullptr;
  std::string shown_;
  std::function<void(const std::string&)> failed_;
};

// Fits a page of the given size into the box: its scale and where its origin goes.
Matrix fitPage(const PageGeometry& g);

}  // namespace stage
