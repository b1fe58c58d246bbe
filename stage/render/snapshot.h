#pragma once
// The whole stage, at its own size and scale 1, composed by Cairo in memory and written as a PNG.
#include <string>

#include "stage/core/result.h"
#include "stage/stage.h"

namespace stage {

class TextEngine;

Status writeSnapshot(Stage& stage, TextEngine& text, const std::string& file);

}  // namespace stage
