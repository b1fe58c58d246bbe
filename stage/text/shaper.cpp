/*
 * Cuts a line into runs, orders them as they are seen, and shapes them one after another into a
 * single list of glyphs. Every run goes through the same buffer, so a Shaper can do only one call
 * at a time. Positions stay those of the paragraph throughout, from the runs to the clusters of
 * the glyphs.
 */
#include "stage/text/shaper.h"

#include <algorithm>

namespace stage {

namespace {

struct Run {
  size_t begin, end;  // chars
  int level;
  hb_script_t script;
  const Font* font;
};

// Runs of one level, script and font in [begin, end), in visual order.
std::vector<Run> visualRuns(const ShapingText& t, size_t begin, size_t end) {
  std::vector<Run> runs;
  for (size_t i = begin; i < end; ++i) {
    if (runs.empty() || runs.back().level != t.levels[i] || runs.back().script != t.scripts[i] ||
        runs.back().font != t.fonts[i])
      runs.push_back({i, i + 1, t.levels[i], t.scripts[i], t.fonts[i]});
    else
      runs.back().end = i + 1;
  }
  // 1000 is above any bidi level, so without an odd level the reordering loop never runs.
  int highest = 0, lowestOdd = 1000;
  for (const Run& r : runs) {
    highest = std::max(highest, r.level);
    if (r.level % 2) lowestOdd = std::min(lowestOdd, r.level);
  }
  // Levels 0 1 2 1 0 for runs A B C D E: level 2 turns C alone, level 1 turns B C D, giving A D C
  // B E.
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

Shaper::Shaper() : buffer_(hb_buffer_create()) {}
Shaper::~Shaper() {
  hb_buffer_destroy(buffer_);
}

std::vector<ShapedGlyph> Shaper::shape(const ShapingText& t, size_t begin, size_t end) {
  std::vector<ShapedGlyph> out;
  // Testing the first font is enough: analyseParagraph leaves either all fonts null or none.
  if (begin >= end || !t.fonts[begin]) return out;
  for (const Run& run : visualRuns(t, begin, end)) {
    hb_buffer_t* b = buffer_;
    // Adding text appends, so the last run's glyphs must go first.
    hb_buffer_clear_contents(b);
    // The whole paragraph goes in as context, so that a run's first and last letters join (or
    // not) as they do in the paragraph; only its own ends are the text's.
    hb_buffer_add_utf32(b, t.chars, static_cast<int>(t.size), static_cast<unsigned>(run.begin),
                        static_cast<int>(run.end - run.begin));
    // HarfBuzz returns right-to-left glyphs already in left-to-right visual order, so they can be
    // appended as they come.
    hb_buffer_set_direction(b, run.level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(b, run.script);
    hb_buffer_set_language(b, hb_language_get_default());
    unsigned flags = HB_BUFFER_FLAG_DEFAULT;
    // Tested against the paragraph, not the line: a run opening a later line gets no start-of-text
    // flag.
    if (run.begin == 0) flags |= HB_BUFFER_FLAG_BOT;
    if (run.end == t.size) flags |= HB_BUFFER_FLAG_EOT;
    hb_buffer_set_flags(b, hb_buffer_flags_t(flags));
    hb_shape(run.font->layoutFont.get(), b, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(b, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(b, &count);
    for (unsigned i = 0; i < count; ++i) {
      // Clusters already count from the paragraph's start, so `run.begin` is not added.
      out.push_back({info[i].codepoint, pos[i].x_advance, pos[i].x_offset, pos[i].y_offset,
                     info[i].cluster, run.font});
    }
  }
  return out;
}

}  // namespace stage
