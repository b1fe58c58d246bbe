#pragma once
// What a text's lines must not do: a justified line that cannot reach both edges of its box, and
// a break between a number and its unit (the unit starting the line after the number's).
#include <string>
#include <vector>

#include "stage/text/text_engine.h"

namespace check {

// One sentence per problem, saying how to mend it.
std::vector<std::string> lineProblems(const std::string& text, bool justified, double boxWidth,
                                      const std::vector<stage::TextLine>& lines);

}  // namespace check
