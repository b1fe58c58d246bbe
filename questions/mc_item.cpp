#include "questions/mc_item.h"

#include <string>
#include <string_view>

#include "questions/text_range.h"
#include "stage/audio/audio.h"
#include "stage/display/button.h"
#include "stage/display/stage_point.h"
#include "stage/input/controls.h"
#include "stage/movie/instantiate.h"
#include "stage/stage.h"

namespace unit::questions {

namespace {

constexpr double kAway = -800;
constexpr double kSpent = 0.5;
constexpr int32_t kAnswered = 2;
constexpr const char* kRightMark = "rightMark";
constexpr double kMarkPadding = 14;
constexpr const char* kMessages[] = {"praise", "retry"};
constexpr double kSignGap = 12;  // between a message's first word and its sign

}  // namespace

McItem::McItem(stage::Clip& self) : self_(self) {
  self.setFocusGroup(true);  // the arrows move between the options
  self.setFrameAction(1, [this] { setUp(); });
}

void McItem::setUp() {
  aa_ = 0;
  self_.stop();
  // An option is known by its words: the button is only the panel under them.
  auto arm = [this](const char* name, const char* option, const char* handlerName,
                    stage::Handler h) {
    auto* b = dynamic_cast<stage::Button*>(part(name));
    if (!b) return;
    b->arm(handlerName, std::move(h));
    b->setRole(stage::Role::Option);
    if (auto* words = dynamic_cast<stage::TextBlock*>(part(option))) {
      if (std::string name = stage::controlName(*words); !name.empty()) b->setLabel(name);
    }
  };
  arm("q1a", "t1", "fl_ClickToPosition", [this] { fl_ClickToPosition(); });
  arm("q1b", "t2", "flr_ClickToPositionb", [this] { flr_ClickToPositionb(); });
  arm("q1c", "t3", "flr_ClickToPositionc", [this] { flr_ClickToPositionc(); });
  layBlankOverStem();
  layMarkUnderRightOption();
}

// The blank is where the text engine shows the stem's run of spaces, so the dots and the answer
// stand in it whatever the wording, the face or the alignment of the stem.
void McItem::layBlankOverStem() {
  auto* stem = dynamic_cast<stage::TextBlock*>(part("stem"));
  if (!stem) return;
  std::optional<ByteRange> blank = longestSpaceRun(stem->text());
  if (!blank) return;
  if (stage::Node* dot = part("dot")) centreOnRange(*dot, *stem, *blank);
  // The answer reads on from the word before its blank, a space from it (the blank's spaces hold
  // one on each side of the dots) or against a sign such as the per cent sign, and carries the
  // sentence's stop when it ends it, so the spare width of the blank falls after it, not inside
  // the words; an answer that aligns to one side in the movie stands against that end.
  auto* yyy = dynamic_cast<stage::TextBlock*>(part("yyy"));
  if (!yyy) return;
  stage::TextStyle style = yyy->style();
  std::optional<ShownBeside> before = shownRightOf(*stem, *blank);
  if (style.align == stage::TextAlign::Center) {
    style.align = before ? stage::TextAlign::Right : stage::TextAlign::Left;
    yyy->setStyle(style);
  }
  bool againstSign = before && before->mark && style.align == stage::TextAlign::Right;
  centreOnRange(*yyy, *stem, *blank, style.align, againstSign ? 0 : 1);
}

// Sized to the right option's ink, whatever its words; shown once the item is answered or revealed.
void McItem::layMarkUnderRightOption() {
  auto* t1 = dynamic_cast<stage::TextBlock*>(part("t1"));
  stage::Node* mark = part(kRightMark);
  stage::TextMeasurer* measurer = self_.stage().textMeasurer();
  if (!t1 || !mark || !measurer) return;
  std::optional<stage::Rect> ink = measurer->inkBounds(*t1);
  stage::Rect own = mark->contentBounds();
  if (!ink || own.empty() || !mark->parent()) return;
  stage::Rect target = t1->stageMatrix().map(*ink);
  stage::Matrix toParent = stage::parentFromStage(*mark);
  stage::Point a = toParent.apply({target.x, target.y}),
               b = toParent.apply({target.x + target.w, target.y + target.h});
  double width = b.x - a.x + 2 * kMarkPadding;
  mark->setScaleX(width / own.w);
  mark->setPosition(a.x - kMarkPadding - own.x * mark->scaleX(),
                    (a.y + b.y) / 2 - (own.y + own.h / 2) * mark->scaleY());
}

void McItem::fl_ClickToPosition() {
  if (aa_ != 0) return;
  for (const char* name : {"q1a", "q1b", "q1c", "dot"}) takeAway(name);
  aa_ = kAnswered;
  setAlpha("yyy", 1);
  showRightOption();
  showMessage("praise");
  setAlpha("t2", kSpent);
  setAlpha("t3", kSpent);
  self_.stage().audio().play("true1");
}

void McItem::flr_ClickToPositionb() {
  spendWrongOption("q1b", "t2");
}

void McItem::flr_ClickToPositionc() {
  spendWrongOption("q1c", "t3");
}

void McItem::spendWrongOption(const char* button, const char* option) {
  self_.stage().audio().play("wrong");
  setAlpha(option, kSpent);
  if (stage::Node* b = part(button)) b->setX(kAway);  // its y stays
  kkk();
  showMessage("retry");
}

void McItem::kkk() {
  stage::Node* t2 = part("t2");
  stage::Node* t3 = part("t3");
  if (!t2 || !t3 || t2->alpha() != kSpent || t3->alpha() != kSpent) return;
  setAlpha("yyy", 1);
  showRightOption();
  takeAway("q1a");
  takeAway("dot");
}

stage::Node* McItem::part(const char* name) const {
  return stage::findDescendant(self_, name);
}

void McItem::setAlpha(const char* name, double alpha) {
  if (stage::Node* n = part(name)) n->setAlpha(alpha);
}

void McItem::takeAway(const char* name) {
  if (stage::Node* n = part(name)) n->setPosition(kAway, kAway);
}

void McItem::showRightOption() {
  if (stage::Node* n = part(kRightMark)) n->setVisible(true);
}

void McItem::showMessage(const char* source) {
  auto* from = dynamic_cast<stage::TextBlock*>(part(source));
  auto* txt = dynamic_cast<stage::TextBlock*>(part("txt"));
  if (!from || !txt) return;
  txt->setText(from->text());
  stage::Node* shown = nullptr;
  for (const char* message : kMessages) {
    stage::Node* sign = part((std::string(message) + "Sign").c_str());
    if (!sign) continue;
    sign->setVisible(std::string_view(message) == source);
    if (sign->visible()) shown = sign;
  }
  if (shown) laySignBeside(*shown, *txt);
}

// The sign stands before the message's first word, on the right where Arabic starts.
void McItem::laySignBeside(stage::Node& sign, const stage::TextBlock& message) {
  stage::TextMeasurer* measurer = self_.stage().textMeasurer();
  std::optional<stage::Rect> ink = measurer ? measurer->inkBounds(message) : std::nullopt;
  stage::Rect own = sign.stageBounds();
  if (!ink || own.empty() || !sign.parent()) return;
  stage::Rect words = message.stageMatrix().map(*ink);
  stage::Point target{words.x + words.w + kSignGap + own.w / 2, words.y + words.h / 2};
  stage::moveStagePoint(sign, own.centre(), target);
}

}  // namespace unit::questions
