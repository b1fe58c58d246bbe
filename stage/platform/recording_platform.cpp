/*
 * Takes over the given system name, which osName() reports unchanged.
 */
#include "stage/platform/recording_platform.h"

#include <utility>

namespace stage {

RecordingPlatform::RecordingPlatform(std::string osName) : osName_(std::move(osName)) {}

}  // namespace stage
