#pragma once
// The system cursor: a hand over buttons or where the stage asks for one, else the arrow.
#include <SDL.h>

#include <memory>

#include "stage/stage.h"

namespace stage {

class CursorShape {
 public:
  CursorShape();
  void update(const Stage& stage);

 private:
  struct CursorFree {
    void operator()(SDL_Cursor* c) const { SDL_FreeCursor(c); }
  };
  std::unique_ptr<SDL_Cursor, CursorFree> arrow_, hand_;
  const SDL_Cursor* shown_ = nullptr;
};

}  // namespace stage
