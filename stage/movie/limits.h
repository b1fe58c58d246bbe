#pragma once
// Bounds on what a movie file may ask for. Real content stays far below each; a broken or hostile
// file meets one and is refused with its file and line instead of exhausting the machine.
#include <cstddef>

#include "stage/core/files.h"

namespace stage::limits {

inline constexpr size_t kFileBytes = kFolderFileBytes;    // any file read from the folder
inline constexpr size_t kTextBytes = 64u << 10;           // one text block's text
inline constexpr int kFrames = 100000;                    // one timeline's length
inline constexpr double kStageSide = 4096;                // stage width and height
inline constexpr double kMagnitude = 1e6;                 // any number attribute, either sign
inline constexpr long long kPicturePixels = 4096 * 4096;  // decoded picture, from its header
inline constexpr int kNesting = 64;                       // elements in place, and symbol levels
inline constexpr int kIncludeDepth = 16;                  // includes within includes
inline constexpr long long kInstances = 200000;           // objects one symbol makes in all
inline constexpr long long kOverrideSearch = 10000000;    // overrides x the objects they search

// What one read of a movie allows. A textbook page is a picture of shapes and texts: its file is
// a few kilobytes and its root makes a few hundred objects, so a page allows far less.
struct MovieLimits {
  size_t fileBytes = kFileBytes;   // the movie's own file and each file it includes
  long long objects = kInstances;  // objects its root makes, counting every frame
  bool behaviours = true;          // whether its clips may name behaviour classes
};
inline constexpr MovieLimits kPageLimits{256u << 10, 5000, false};

// Movies loaded inside movies, bounded as one whole (loaders within loaders: Loader::kNesting):
// the objects their roots make and the picture pixels they decode, over every movie loaded at once.
inline constexpr long long kLoadedObjects = 400000;
inline constexpr long long kLoadedPixels = 64ll << 20;

}  // namespace stage::limits
