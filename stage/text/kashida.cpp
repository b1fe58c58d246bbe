/*
 * Picks one place in each word of a line where the letters can be pulled apart, then shares
 * tatweels out among those places. The joining data covers the whole paragraph, so it is worked
 * out first and indexed by the same char positions as the range passed to the search. The search
 * records each join with a count of 0, and the spreading step raises those counts in place, in an
 * order its caller chooses.
 */
#include "stage/text/kashida.h"

#include <optional>

namespace stage {

namespace {

constexpr uint32_t kTatweel = 0x0640;

bool isSeenOrSad(uint32_t c) {
  return c >= 0x0633 && c <= 0x0636;  // seen, sheen, sad, dad
}

bool isHaOrTaMarbuta(uint32_t c) {
  return c == 0x0647 || c == 0x0629;
}

bool isBehLike(uint32_t c) {
  switch (c) {
    case 0x0628:  // beh
    case 0x062A:  // teh
    case 0x062B:  // theh
    case 0x0646:  // noon
    case 0x064A:  // yeh
    case 0x0626:  // yeh with hamza
    case 0x0649:  // alef maksura, dotless yeh in Egyptian writing
    case 0x06CC:  // farsi yeh
      return true;
    default:
      return false;
  }
}

bool breaksWords(uint32_t c) {
  return c == ' ' || c == '\t' || c == 0x3000 || c == 0x00A0;
}

// Marks and the tatweel itself have other joining types, so neither helps a word reach three
// letters.
bool isJoiningLetter(uint32_t c) {
  FriBidiJoiningType t = fribidi_get_joining_type(c);
  return FRIBIDI_IS_JOINING_TYPE_R(t) || FRIBIDI_IS_JOINING_TYPE_D(t);
}

// Lower is better; -1 where the join is not one to lengthen.
int priorityOf(uint32_t before, uint32_t after, bool afterIsMedial) {
  // The tests run from best to worst, so seen before a final ha gives 1, not 2.
  if (before == kTatweel) return 0;
  if (isSeenOrSad(before)) return 1;
  if (isHaOrTaMarbuta(after) && !afterIsMedial) return 2;
  if (isBehLike(after) && afterIsMedial) return 3;
  return -1;
}

}  // namespace

std::vector<FriBidiArabicProp> arabicJoining(const Paragraph& p) {
  auto len = static_cast<FriBidiStrIndex>(p.size());
  std::vector<FriBidiArabicProp> props(p.size());
  fribidi_get_joining_types(p.chars.data(), len, props.data());
  // Refines the types just written to `props` into actual joins, so it must come second.
  fribidi_join_arabic(p.types.data(), len, p.levels.data(), props.data());
  return props;
}

std::vector<KashidaJoin> kashidaJoins(const Paragraph& p,
                                      const std::vector<FriBidiArabicProp>& joining,
                                      const std::vector<bool>& startsCluster, size_t begin,
                                      size_t end) {
  // The join bits stand for left and right; the char's level decides which of them faces the
  // following char.
  auto joinsFollowing = [&](size_t i) {
    return (joining[i] & FRIBIDI_JOINS_FOLLOWING_MASK(p.levels[i])) != 0;
  };
  auto joinsPreceding = [&](size_t i) {
    return (joining[i] & FRIBIDI_JOINS_PRECEDING_MASK(p.levels[i])) != 0;
  };
  std::vector<KashidaJoin> out;
  for (size_t wordBegin = begin; wordBegin < end;) {
    size_t wordEnd = wordBegin;
    while (wordEnd < end && !breaksWords(p.chars[wordEnd])) ++wordEnd;
    int letters = 0;
    for (size_t i = wordBegin; i < wordEnd; ++i) letters += isJoiningLetter(p.chars[i]);
    std::optional<KashidaJoin> best;
    for (size_t i = wordBegin; letters > 2 && i < wordEnd; ++i) {
      if (FRIBIDI_IS_JOIN_SKIPPED(joining[i]) || !joinsFollowing(i)) continue;
      size_t j = i + 1;  // the next letter, past the marks on this one
      while (j < wordEnd && FRIBIDI_IS_JOIN_SKIPPED(joining[j])) ++j;
      // The end test comes first, since `j` may lie past the last char.
      if (j == wordEnd || !joinsPreceding(j) || !startsCluster[j]) continue;
      const Font* font = p.fonts[i];
      if (font != p.fonts[j] || !font->has(kTatweel)) continue;
      int priority = priorityOf(p.chars[i], p.chars[j], joinsFollowing(j));
      // An equal priority replaces the earlier find: 3, 1, 1, 2 leaves the second 1.
      if (priority < 0 || (best && best->priority < priority)) continue;
      hb_codepoint_t glyph = 0;
      hb_font_get_nominal_glyph(font->layoutFont.get(), kTatweel, &glyph);
      // With a letter at 4, marks at 5 and 6 and the next letter at 7, `after` is 6.
      best = KashidaJoin{j - 1, priority,
                         hb_font_get_glyph_h_advance(font->layoutFont.get(), glyph), 0};
    }
    if (best && best->tatweel > 0) out.push_back(*best);
    wordBegin = wordEnd + 1;
  }
  return out;
}

double spreadKashida(std::vector<KashidaJoin>& joins, const std::vector<size_t>& order,
                     double budget, double maxPerJoin, size_t maxJoins) {
  size_t used = 0;
  for (size_t i : order) {
    if (used == maxJoins) break;
    KashidaJoin& j = joins[i];
    // A join that can't take even one tatweel doesn't use up a turn. An advance of 0 would keep
    // the loop below from ending.
    if (j.tatweel <= 0 || j.tatweel > budget || j.tatweel > maxPerJoin) continue;
    // With tatweel 100, budget 350 and maxPerJoin 250, the join takes two and leaves 150.
    while (j.tatweel <= budget && (j.count + 1) * j.tatweel <= maxPerJoin) {
      ++j.count;
      budget -= j.tatweel;
    }
    ++used;
  }
  return budget;
}

}  // namespace stage
