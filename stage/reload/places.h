#pragma once
// Where the pupil stands in the whole tree: the place of every clip shown, so that a tree made
// afresh from edited files can be brought back to the same screen.
#include <string>
#include <vector>

#include "stage/stage.h"

namespace stage {

struct ClipPlace {
  // Each step is an instance name and which of the siblings so named it is: "mbk#0/myLoader#0".
  std::string path;
  Place place;
};

// Parents before their children; clips hidden, or below a hidden node, are left out.
std::vector<ClipPlace> placesShown(const Stage& stage);

// Brings each clip found at its path in the stage's new tree back to its place, parents first.
// What comes later (a movie a loader reads on a later turn) is given up to `maxFrames` frames of
// the stage's clock, in all, to appear, and a read still under way on a worker a few seconds
// more; a clip the edit took away is passed over.
void returnToPlaces(Stage& stage, const std::vector<ClipPlace>& places, int maxFrames);

}  // namespace stage
