// Nodes leave the tree one way: every other reference says "gone" without reading freed memory.
#include <gtest/gtest.h>

#include "stage/display/clip.h"
#include "stage/display/node_handle.h"
#include "stage/display/shape.h"
#include "stage/stage.h"

namespace {

// Builds small node trees on a stage, then removes nodes by discarding a child or replacing the
// root. Handles taken beforehand must turn empty, and the stage's own press and drag references
// must clear. This helper supplies a shape with bounds, giving otherwise empty roots an area the
// pointer can hit.
std::unique_ptr<stage::Node> box(stage::Stage& st, stage::Rect r) {
  auto data = std::make_shared<stage::ShapeData>();
  data->bounds = r;
  return std::make_unique<stage::Shape>(st, data);
}

TEST(NodeLifetime, AChildDiscardedByHandIsPlacedAfreshOnItsNextFrame) {
  stage::Stage st({800, 600, 24}, stage::Services{});
  auto timeline = std::make_shared<stage::Timeline>();
  timeline->frames = 3;
  timeline->placements.push_back(
      {1, 3, [](stage::NodeHost& s) { return std::make_unique<stage::Node>(s); }, {}});
  auto clip = std::make_unique<stage::Clip>(st, timeline);
  stage::Clip* c = clip.get();
  st.setRoot(std::move(clip));
  ASSERT_EQ(c->children().size(), 1u);
  stage::NodeHandle<> first(c->children()[0].get());
  c->discardChild(first.get());
  EXPECT_FALSE(first) << "a discarded node still answers through its handle";
  // The handle is already empty before this flush; flushing here makes the next frame run with the
  // old child freed, not just detached.
  st.flushTrash();
  c->nextFrame();  // reads what it placed: the placement must not look at the freed child
  ASSERT_EQ(c->children().size(), 1u);
  EXPECT_FALSE(first);
  // Ids are compared, not addresses, since the allocator may reuse the freed node's address; the
  // emptied handle still knows its id.
  EXPECT_NE(c->children()[0]->id(), first.id());
}

TEST(NodeLifetime, ARootReplacedUnderThePointerLetsGoOfItsHoverPressAndDrag) {
  stage::Stage st({800, 600, 24}, stage::Services{});
  std::vector<std::string> events;
  auto old = std::make_unique<stage::Node>(st);
  old->addChild(box(st, {0, 0, 200, 200}));
  old->on(stage::PointerEvent::Click, "c", [] {});
  old->on(stage::PointerEvent::Out, "o", [&] { events.push_back("out"); });
  stage::NodeHandle<> oldRoot(old.get());
  st.setRoot(std::move(old));
  // (50, 50) lies in the 200 by 200 box, yet the press goes to its parent, which has the Click
  // handler.
  st.pointerDown({50, 50});
  st.startDrag(*oldRoot.get());
  ASSERT_EQ(st.pressed(), oldRoot.get());

  auto next = std::make_unique<stage::Node>(st);
  next->addChild(box(st, {0, 0, 200, 200}));
  st.setRoot(std::move(next));
  EXPECT_FALSE(oldRoot);
  EXPECT_EQ(st.pressed(), nullptr);
  EXPECT_EQ(st.dragged(), nullptr);
  st.pointerMove({60, 60});  // the old root was hovered: nothing may reach it now
  st.pointerUp({60, 60});
  EXPECT_TRUE(events.empty());
}

}  // namespace
