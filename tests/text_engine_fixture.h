#pragma once
// The text engine on the application folder's real fonts, and a stage for the blocks it lays out.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "stage/display/text_block.h"
#include "stage/stage.h"
#include "stage/text/text_engine.h"

namespace testing_support {

// The text engine on the application folder's fonts; a test cannot go on without them.
inline std::unique_ptr<stage::TextEngine> appTextEngine() {
  auto opened = stage::TextEngine::open(DIST_DIR);
  if (!opened.ok()) throw std::runtime_error("the text engine: " + opened.error().describe());
  return std::move(*opened);
}

class TextEngineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine = appTextEngine();
    stage =
        std::make_unique<stage::Stage>(stage::StageConfig{}, stage::Services{.text = engine.get()});
  }

  // A block that lives as long as the test.
  stage::TextBlock& block(std::string text, stage::TextStyle style, double width, bool wrap) {
    blocks.push_back(std::make_unique<stage::TextBlock>(*stage, std::move(text), std::move(style),
                                                        width, 0, wrap));
    return *blocks.back();
  }

  std::unique_ptr<stage::TextEngine> engine;
  std::unique_ptr<stage::Stage> stage;
  std::vector<std::unique_ptr<stage::TextBlock>> blocks;
};

}  // namespace testing_support
