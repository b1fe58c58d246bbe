#pragma once
// The text engine on the application folder's real fonts, and a stage for the blocks it lays out.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "stage/display/text_block.h"
#include "stage/stage.h"
#include "stage/text/text_engine.h"

namespace testing_support {

class TextEngineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = stage::TextEngine::open(DIST_DIR);
    ASSERT_TRUE(opened.ok()) << opened.error().describe();
    engine = std::move(*opened);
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
