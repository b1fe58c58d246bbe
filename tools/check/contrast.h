#pragma once
// Contrast of every shown text against the plain fill drawn beneath it, as the WCAG ratio of
// relative luminances; pupils read at arm's length on glossy tablets, so 4.5:1 is the floor.
#include <string>
#include <vector>

#include "stage/core/color.h"
#include "stage/display/node.h"
#include "stage/text/text_engine.h"

namespace check {

constexpr double kMinContrast = 4.5;

double contrastRatio(stage::Color a, stage::Color b);

// One line per text below the floor on the fill beneath it; texts over a gradient, a picture or
// a translucent fill are not judged.
std::vector<std::string> lowContrastTexts(const stage::Node& root, stage::TextEngine& text,
                                          const std::string& where);

}  // namespace check
