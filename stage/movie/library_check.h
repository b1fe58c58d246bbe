#pragma once
// What needs the whole library to check: the root, references, bases of extends (merged in
// place), cycles, behaviour classes and the targets of overrides.
#include "stage/core/result.h"
#include "stage/movie/behaviours.h"
#include "stage/movie/movie.h"

namespace stage {

Status checkLibrary(Movie& movie, const BehaviourRegistry& behaviours, int rootLine);

}  // namespace stage
