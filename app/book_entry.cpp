/*
 * Ties a press on the book to a jump of the root to frame 40, whose action loads the textbook.
 */
#include "app/book_entry.h"

#include "app/navigation.h"
#include "stage/display/button.h"
#include "stage/movie/instantiate.h"
#include "stage/stage.h"

namespace unit {

BookEntry::BookEntry(stage::Clip& self) : self_(self) {
  self.setFrameAction(1, [this] {
    if (auto* book = stage::findDescendantAs<stage::Button>(self_, "book")) {
      book->arm("openTextbook", [this] { openTextbook(); });
    }
  });
}

void BookEntry::openTextbook() {
  // Unlike sectionMove, this path makes no stopAll call.
  rootScreen(self_).playFrom(kHostFrame);
  self_.stage().input().focus().startScreen();
}

}  // namespace unit
