#pragma once
// The unit movie on the application folder's real fonts, its root resting on a section's label,
// for tests that read what a section's content lays out.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/unit_behaviours.h"
#include "app/unit_files.h"
#include "stage/movie/instantiate.h"
#include "stage/player.h"
#include "stage/text/text_engine.h"
#include "tests/text_engine_fixture.h"

namespace testing_support {

class UnitMovieFixture : public ::testing::Test {
 protected:
  // The section's content clip, named `content`, on the root resting at `label`; null (and a
  // failure) when the movie does not open or holds no such clip.
  stage::Clip* openSection(const std::string& label, const std::string& content) {
    engine = appTextEngine();
    unit::registerBehaviours(registry);
    player =
        std::make_unique<stage::Player>(files, registry, stage::Services{.text = engine.get()});
    auto s = player->open(unit::kUnitMovie);
    if (!s.ok()) {
      ADD_FAILURE() << s.error().describe();
      return nullptr;
    }
    auto* root = dynamic_cast<stage::Clip*>(player->stage().root());
    if (!root) return nullptr;
    root->stopAt(label);
    auto* clip = dynamic_cast<stage::Clip*>(stage::findDescendant(*root, content));
    EXPECT_NE(clip, nullptr) << "no " << content << " at " << label;
    return clip;
  }

  stage::AppFolder files{DIST_DIR};
  stage::BehaviourRegistry registry;
  std::unique_ptr<stage::TextEngine> engine;
  std::unique_ptr<stage::Player> player;
};

}  // namespace testing_support
