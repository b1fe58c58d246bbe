#pragma once
// Where the stage lands on an output: stage units to output pixels, and the output's size.
#include <algorithm>

#include "stage/core/geometry.h"

namespace stage {

struct Viewport {
  double scale = 1, offsetX = 0, offsetY = 0;  // output = stage * scale + offset
  int outputWidth = 0, outputHeight = 0;
  bool operator==(const Viewport&) const = default;

  Matrix matrix() const { return {scale, 0, 0, scale, offsetX, offsetY}; }
  Point toStage(Point output) const {
    return {(output.x - offsetX) / scale, (output.y - offsetY) / scale};
  }
};

// The stage scaled to fit the output whole, keeping its aspect, centred; bars fill the rest.
inline Viewport letterbox(double stageWidth, double stageHeight, int outputWidth,
                          int outputHeight) {
  double scale = std::min(outputWidth / stageWidth, outputHeight / stageHeight);
  return {scale, (outputWidth - stageWidth * scale) / 2, (outputHeight - stageHeight * scale) / 2,
          outputWidth, outputHeight};
}

}  // namespace stage
