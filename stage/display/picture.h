/*
 * Pairs shared PNG bytes with a size in local units; the bounds come from that size alone, so the
 * bytes are not decoded to find them.
 */
#pragma once
// A bitmap picture (PNG bytes), drawn to the given size.
#include <memory>
#include <vector>

#include "stage/display/node.h"

namespace stage {

class Picture : public Node {
 public:
  Picture(NodeHost& host, std::shared_ptr<const std::vector<unsigned char>> png, double w, double h)
      : Node(host, NodeKind::Picture), png_(std::move(png)), w_(w), h_(h) {}
  // Dereferenced unchecked: the picture must be made with non-null bytes.
  const std::vector<unsigned char>& png() const { return *png_; }
  const std::shared_ptr<const std::vector<unsigned char>>& sharedPng() const { return png_; }
  Rect contentBounds() const override { return {0, 0, w_, h_}; }

 private:
  std::shared_ptr<const std::vector<unsigned char>> png_;
  double w_, h_;
};

}  // namespace stage
