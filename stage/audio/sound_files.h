#pragma once
// Where a named sound lives in the application's folder, and how long it lasts.
#include <string>

#include "stage/core/result.h"

namespace stage {

std::string soundPath(const std::string& appDir, const std::string& name);

// The length in ms of a WAV file, from its format and the size of its samples.
Result<double> wavLengthMs(const std::string& path);

}  // namespace stage
