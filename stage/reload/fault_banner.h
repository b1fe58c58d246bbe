#pragma once
// The notice at the stage's foot while an edited file fails to read: the file, the line and the
// fault, over the last version that read, which keeps running.
#include <memory>

#include "stage/core/result.h"
#include "stage/display/node.h"

namespace stage {

std::unique_ptr<Node> makeFaultBanner(Stage& stage, const Error& fault);

}  // namespace stage
