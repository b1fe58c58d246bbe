#include "stage/text/shaper.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <memory>

namespace stage {

namespace {

struct HbBufferDeleter {
  void operator()(hb_buffer_t* b) const { hb_buffer_destroy(b); }
};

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
  for (const Font* f : chain) {
    if (f->has(c)) return f;
  }
  return previous ? previous : chain.front();  // nobody has it: show the missing glyph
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

struct Run {
  size_t begin, end;  // chars, relative to the shaped stretch
  int level;
  hb_script_t script;
  const Font* font;
};

// Runs of one bidi level, script and font, in visual order (the bidi algorithm's rule L2).
std::vector<Run> visualRuns(const std::vector<FriBidiLevel>& levels,
                            const std::vector<hb_script_t>& scripts,
                            const std::vector<const Font*>& fonts) {
  std::vector<Run> runs;
  for (size_t i = 0; i < levels.size(); ++i) {
    if (runs.empty() || runs.back().level != levels[i] || runs.back().script != scripts[i] ||
        runs.back().font != fonts[i])
      runs.push_back({i, i + 1, levels[i], scripts[i], fonts[i]});
    else
      runs.back().end = i + 1;
  }
  int highest = 0, lowestOdd = 1000;
  for (const Run& r : runs) {
    highest = std::max(highest, r.level);
    if (r.level % 2) lowestOdd = std::min(lowestOdd, r.level);
  }
  for (int level = highest; level >= lowestOdd; --level) {
    for (size_t i = 0; i < runs.size();) {
      if (runs[i].level < level) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < runs.size() && runs[j].level >= level) ++j;
      std::reverse(runs.begin() + static_cast<long>(i), runs.begin() + static_cast<long>(j));
      i = j;
    }
  }
  return runs;
}

}  // namespace

std::vector<ShapedGlyph> shape(const FontChain& chain, const std::vector<uint32_t>& chars,
                               size_t begin, size_t end) {
  std::vector<ShapedGlyph> out;
  if (begin >= end || chain.empty()) return out;
  const uint32_t* text = chars.data() + begin;
  size_t n = end - begin;
  auto len = static_cast<FriBidiStrIndex>(n);

  std::vector<FriBidiCharType> types(n);
  std::vector<FriBidiBracketType> brackets(n);
  std::vector<FriBidiLevel> levels(n);
  fribidi_get_bidi_types(text, len, types.data());
  fribidi_get_bracket_types(text, len, types.data(), brackets.data());
  FriBidiParType direction = FRIBIDI_PAR_LTR;  // a leading "." or ":" stays at the left end
  if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &direction,
                                           levels.data()))
    return out;

  std::vector<const Font*> fonts(n);
  for (size_t i = 0; i < n; ++i) fonts[i] = pickFont(chain, text[i], i ? fonts[i - 1] : nullptr);

  std::unique_ptr<hb_buffer_t, HbBufferDeleter> buffer(hb_buffer_create());
  for (const Run& run : visualRuns(levels, scriptsOf(text, n, brackets), fonts)) {
    hb_buffer_t* b = buffer.get();
    hb_buffer_clear_contents(b);
    hb_buffer_add_utf32(b, text, static_cast<int>(n), static_cast<unsigned>(run.begin),
                        static_cast<int>(run.end - run.begin));
    hb_buffer_set_direction(b, run.level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(b, run.script);
    hb_buffer_set_language(b, hb_language_get_default());
    hb_buffer_set_flags(b, hb_buffer_flags_t(HB_BUFFER_FLAG_BOT | HB_BUFFER_FLAG_EOT));
    hb_shape(run.font->layoutFont.get(), b, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(b, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(b, &count);
    for (unsigned i = 0; i < count; ++i) {
      out.push_back({info[i].codepoint, pos[i].x_advance, pos[i].x_offset, pos[i].y_offset,
                     begin + info[i].cluster, run.font});
    }
  }
  return out;
}

}  // namespace stage
