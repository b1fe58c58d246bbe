#pragma once
// The leaves of the screens likely to come next, made for drawing them ahead while the window is
// idle: the frames a clip on the stage goes to by its labels, and its next and previous frames,
// as the movie places them. What behaviours change once a screen comes is not foreseen; a leaf
// drawn ahead that its screen never shows only took room in the kept images.
#include <memory>
#include <vector>

#include "stage/core/geometry.h"
#include "stage/display/node.h"
#include "stage/movie/movie.h"
#include "stage/stage.h"

namespace stage {

struct NextLeaf {
  std::unique_ptr<Node> leaf;  // made on the stage's host, in no tree
  Matrix toStage;
};

// The nearest screens first, at most `maxLeaves` leaves. Clips of another movie (a loaded one)
// are passed by.
std::vector<NextLeaf> nextScreenLeaves(Stage& stage, const Movie& movie, size_t maxLeaves);

// What says which screens show: each clip on the stage stopped at one of several frames, by the
// frame.
std::vector<std::pair<uint64_t, int>> shownFrames(const Stage& stage);

}  // namespace stage
