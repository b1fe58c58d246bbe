#include "stage/text/paragraph.h"

#include <algorithm>

namespace stage {

namespace {

bool clingsToPrevious(uint32_t c) {
  switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), c)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_FORMAT:
      return true;
    default:
      return false;
  }
}

const Font* pickFont(const FontChain& chain, uint32_t c, const Font* previous) {
  if (previous && clingsToPrevious(c) && previous->has(c)) return previous;
  if (chain.digits && c >= '0' && c <= '9' && chain.digits->has(c)) return chain.digits;
  for (const Font* f : chain.fonts) {
    if (f->has(c)) return f;
  }
  return previous ? previous : chain.fonts.front();  // nobody has it: show the missing glyph
}

// Each char's script, with punctuation, digits and marks taking the script around them: a closing
// bracket its opening bracket's, anything else the char's before it, and what leads the text the
// first real script after it.
std::vector<hb_script_t> scriptsOf(const uint32_t* chars, size_t n,
                                   const std::vector<FriBidiBracketType>& brackets) {
  hb_unicode_funcs_t* ucd = hb_unicode_funcs_get_default();
  std::vector<hb_script_t> out(n, HB_SCRIPT_COMMON);
  std::vector<std::pair<FriBidiBracketType, hb_script_t>> open;
  hb_script_t last = HB_SCRIPT_COMMON;
  for (size_t i = 0; i < n; ++i) {
    hb_script_t s = hb_unicode_script(ucd, chars[i]);
    if (s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN) {
      s = last;
      FriBidiBracketType b = brackets[i];
      if (b != FRIBIDI_NO_BRACKET && FRIBIDI_IS_BRACKET_OPEN(b)) {
        open.emplace_back(FRIBIDI_BRACKET_ID(b), s);
      } else if (b != FRIBIDI_NO_BRACKET) {
        auto match = std::find_if(open.rbegin(), open.rend(),
                                  [&](const auto& o) { return o.first == FRIBIDI_BRACKET_ID(b); });
        if (match != open.rend()) {
          if (match->second != HB_SCRIPT_COMMON) s = match->second;
          open.erase(std::next(match).base(), open.end());
        }
      }
    }
    out[i] = last = s;
  }
  auto firstReal =
      std::find_if(out.begin(), out.end(), [](hb_script_t s) { return s != HB_SCRIPT_COMMON; });
  if (firstReal != out.end()) std::fill(out.begin(), firstReal, *firstReal);
  return out;
}

FriBidiParType requested(TextDirection d) {
  switch (d) {
    case TextDirection::Rtl:
      return FRIBIDI_PAR_RTL;
    case TextDirection::Auto:
      return FRIBIDI_PAR_ON;
    case TextDirection::Ltr:
      break;
  }
  return FRIBIDI_PAR_LTR;
}

}  // namespace

Paragraph analyseParagraph(const FontChain& chain, const uint32_t* chars, size_t n,
                           TextDirection direction) {
  Paragraph p;
  p.chars.assign(chars, chars + n);
  p.shapingChars = p.chars;
  for (uint32_t& c : p.shapingChars) c = c == '\t' ? ' ' : c;
  auto len = static_cast<FriBidiStrIndex>(n);
  p.types.resize(n);
  std::vector<FriBidiBracketType> brackets(n);
  p.levels.assign(n, 0);
  fribidi_get_bidi_types(chars, len, p.types.data());
  fribidi_get_bracket_types(chars, len, p.types.data(), brackets.data());
  p.direction = requested(direction);
  if (n && !fribidi_get_par_embedding_levels_ex(p.types.data(), brackets.data(), len, &p.direction,
                                                p.levels.data()))
    std::fill(p.levels.begin(), p.levels.end(), 0);  // out of memory: read it left to right
  // With no strong letter at all an automatic paragraph reads left to right.
  if (p.direction != FRIBIDI_PAR_RTL) p.direction = FRIBIDI_PAR_LTR;

  p.fonts.resize(n);
  for (size_t i = 0; i < n; ++i)
    p.fonts[i] =
        chain.fonts.empty() ? nullptr : pickFont(chain, chars[i], i ? p.fonts[i - 1] : nullptr);
  p.scripts = scriptsOf(chars, n, brackets);
  return p;
}

std::vector<FriBidiLevel> Paragraph::lineLevels(size_t begin, size_t end) const {
  // Rule L1 for the line's end (the paragraph resolved the rest): its trailing whitespace,
  // isolate marks and the controls the algorithm leaves out. FriBidi's own line reordering
  // leaves the isolate marks where they were.
  std::vector<FriBidiLevel> out = levels;
  FriBidiLevel base = rightToLeft() ? 1 : 0;
  for (size_t i = end; i > begin; --i) {
    FriBidiCharType t = types[i - 1];
    if (!FRIBIDI_IS_EXPLICIT_OR_BN_OR_WS(t) && !FRIBIDI_IS_ISOLATE(t)) break;
    out[i - 1] = base;
  }
  return out;
}

}  // namespace stage
