/*
 * Builds the fault notice as a group of two nodes, a coloured band and the wrapped text, ready for
 * a caller to lay over the stage. The text is made and measured first, because the band's height
 * and the group's position both follow from it.
 */
#include "stage/reload/fault_banner.h"

#include <algorithm>

#include "stage/display/shape.h"
#include "stage/display/text_block.h"
#include "stage/stage.h"

namespace stage {

namespace {

constexpr double kMargin = 16, kTextSize = 20;
constexpr Color kBackground{128, 24, 24, 255}, kInk{255, 255, 255, 255};

std::shared_ptr<const ShapeData> band(double width, double height) {
  auto data = std::make_shared<ShapeData>();
  ShapePath rect;
  rect.ops = roundedRectOps({0, 0, width, height}, 0);
  rect.fill = kBackground;
  data->paths.push_back(std::move(rect));
  data->bounds = {0, 0, width, height};
  return data;
}

}  // namespace

std::unique_ptr<Node> makeFaultBanner(Stage& stage, const Error& fault) {
  const StageConfig& c = stage.config();
  TextStyle style;
  style.size = kTextSize;
  style.color = kInk;
  std::string where = fault.file.empty() ? "" : fault.file;
  if (fault.line > 0) where += ", line " + std::to_string(fault.line);
  auto text = std::make_unique<TextBlock>(
      stage,
      "Not taken in: " + where + (where.empty() ? "" : ": ") + fault.message + "\n" +
          "The last version that read runs on; the notice goes when the file is mended.",
      style, c.width - 2 * kMargin, 0, true);
  // With no measurer, two lines are assumed: 2 * 20 + 2 * 16 makes a band 72 high. The cap on the
  // next line keeps a long message from pushing the band's top above the stage.
  double textHeight = stage.textMeasurer() ? stage.textMeasurer()->height(*text) : 2 * kTextSize;
  double height = std::min(c.height, textHeight + 2 * kMargin);
  text->setPosition(kMargin, kMargin);
  text->setName("fault");
  auto banner = std::make_unique<Node>(stage, NodeKind::Group);
  banner->setName("faultBanner");
  banner->addChild(std::make_unique<Shape>(stage, band(c.width, height)));
  banner->addChild(std::move(text));
  banner->setPosition(0, c.height - height);
  return banner;
}

}  // namespace stage
