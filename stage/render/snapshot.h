#pragma once
// The whole stage, at its own size and scale 1, drawn off-screen by the compositor into a PNG.
#include <string>

#include "stage/core/result.h"
#include "stage/stage.h"

namespace stage {

class TextEngine;

Status writeSnapshot(Stage& stage, TextEngine& text, const std::string& file);

}  // namespace stage
