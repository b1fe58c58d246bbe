// The Unicode Consortium's bidi conformance suites, through the engine's own layout: each case in
// left-to-right, right-to-left and automatic paragraphs as the file asks, once on one line and,
// where it has a space to break at, once more wrapped at every break, each line then reordered
// from the file's levels. The files come with Debian's unicode-data.
#include <gtest/gtest.h>

#include <fribidi.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "stage/core/app_folder.h"
#include "stage/core/utf8.h"
#include "stage/text/font_set.h"
#include "stage/text/text_layout.h"

namespace {

using stage::TextDirection;

constexpr int kShards = 8;  // each file is read in this many tests, so they run side by side
const char* const kUnicodeData = "/usr/share/unicode/";

struct Case {
  std::vector<uint32_t> chars;
  TextDirection dir;
  int paragraphLevel;       // as resolved
  std::vector<int> levels;  // -1 where the algorithm leaves a char out
  std::vector<int> order;   // left to right, the chars left out skipped
  int line;                 // in the file
};

std::vector<int> parseLevels(const std::string& field) {
  std::vector<int> out;
  std::istringstream in(field);
  for (std::string w; in >> w;) out.push_back(w == "x" ? -1 : std::stoi(w));
  return out;
}

std::vector<int> parseNumbers(const std::string& field) {
  std::vector<int> out;
  std::istringstream in(field);
  for (int v; in >> v;) out.push_back(v);
  return out;
}

std::vector<std::string> split(const std::string& line, char sep) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string f; std::getline(in, f, sep);) out.push_back(f);
  return out;
}

// "05D0 05D1 0028 ...;0;0;1 1 0 ...;1 0 2 ..." as one case; every shard's share of the file.
std::vector<Case> readCharacterTest(int shard) {
  std::ifstream in(std::string(kUnicodeData) + "BidiCharacterTest.txt");
  std::vector<Case> out;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (line.empty() || line[0] == '#' || number % kShards != shard) continue;
    std::vector<std::string> f = split(line, ';');
    if (f.size() < 5) continue;
    Case c;
    std::istringstream cps(f[0]);
    for (std::string h; cps >> h;)
      c.chars.push_back(static_cast<uint32_t>(std::stoul(h, nullptr, 16)));
    int dir = std::stoi(f[1]);
    c.dir = dir == 0 ? TextDirection::Ltr : dir == 1 ? TextDirection::Rtl : TextDirection::Auto;
    c.paragraphLevel = std::stoi(f[2]);
    c.levels = parseLevels(f[3]);
    c.order = parseNumbers(f[4]);
    c.line = number;
    out.push_back(std::move(c));
  }
  return out;
}

// A char of each bidi class, for the classes' file.
uint32_t sampleOf(const std::string& bidiClass) {
  static const std::map<std::string, uint32_t> samples = {
      {"L", 'a'},      {"R", 0x05D0},   {"AL", 0x0627},  {"EN", '1'},     {"ES", '+'},
      {"ET", '%'},     {"AN", 0x0661},  {"CS", ','},     {"NSM", 0x0300}, {"BN", 0x00AD},
      {"B", 0x2029},   {"S", '\t'},     {"WS", ' '},     {"ON", '!'},     {"LRE", 0x202A},
      {"LRO", 0x202D}, {"RLE", 0x202B}, {"RLO", 0x202E}, {"PDF", 0x202C}, {"LRI", 0x2066},
      {"RLI", 0x2067}, {"FSI", 0x2068}, {"PDI", 0x2069},
  };
  return samples.at(bidiClass);
}

// "@Levels:", "@Reorder:" and "L LRE R; 7" lines, one case for each direction of the bitset.
std::vector<Case> readClassTest(int shard) {
  std::ifstream in(std::string(kUnicodeData) + "BidiTest.txt");
  std::vector<Case> out;
  std::vector<int> levels, order;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("@Levels:", 0) == 0) {
      levels = parseLevels(line.substr(8));
      continue;
    }
    if (line.rfind("@Reorder:", 0) == 0) {
      order = parseNumbers(line.substr(9));
      continue;
    }
    if (line[0] == '@' || number % kShards != shard) continue;
    std::vector<std::string> f = split(line, ';');
    if (f.size() < 2) continue;
    Case c;
    std::istringstream classes(f[0]);
    for (std::string k; classes >> k;) c.chars.push_back(sampleOf(k));
    c.levels = levels, c.order = order, c.line = number;
    int bits = std::stoi(f[1], nullptr, 16);
    for (auto [bit, dir] : {std::pair{1, TextDirection::Auto}, std::pair{2, TextDirection::Ltr},
                            std::pair{4, TextDirection::Rtl}}) {
      if (!(bits & bit)) continue;
      c.dir = dir;
      c.paragraphLevel = -1;  // not given
      out.push_back(c);
    }
  }
  return out;
}

std::string utf8(const std::vector<uint32_t>& chars) {
  std::string s;
  for (uint32_t c : chars) {
    if (c < 0x80) {
      s += static_cast<char>(c);
    } else if (c < 0x800) {
      s += static_cast<char>(0xC0 | (c >> 6));
      s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      s += static_cast<char>(0xE0 | (c >> 12));
      s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      s += static_cast<char>(0xF0 | (c >> 18));
      s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return s;
}

bool breaksAfter(uint32_t c) {
  return c == ' ' || c == '\t' || c == 0x3000;
}

// Rules P2 and P3 for the classes' file, which gives no paragraph level: the first L, R or AL
// outside an isolate, else left to right.
int firstStrongLevel(const Case& c) {
  if (c.dir != TextDirection::Auto) return c.dir == TextDirection::Rtl ? 1 : 0;
  int isolates = 0;
  for (uint32_t ch : c.chars) {
    FriBidiCharType t = fribidi_get_bidi_type(ch);
    if (t == FRIBIDI_TYPE_LRI || t == FRIBIDI_TYPE_RLI || t == FRIBIDI_TYPE_FSI) {
      ++isolates;
    } else if (t == FRIBIDI_TYPE_PDI) {
      isolates = std::max(0, isolates - 1);
    } else if (t == FRIBIDI_TYPE_BS) {
      break;
    } else if (isolates == 0 &&
               (t == FRIBIDI_TYPE_LTR || t == FRIBIDI_TYPE_RTL || t == FRIBIDI_TYPE_AL)) {
      return t == FRIBIDI_TYPE_LTR ? 0 : 1;
    }
  }
  return 0;
}

class BidiConformance : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    auto folder = std::make_shared<stage::AppFolder>(DIST_DIR);
    auto xml = folder->read("fonts/fontmap.xml");
    ASSERT_TRUE(xml.ok());
    auto map = stage::parseFontMap(*xml, "fontmap.xml");
    ASSERT_TRUE(map.ok());
    auto set = stage::FontSet::open(std::move(*map), folder);
    ASSERT_TRUE(set.ok()) << set.error().describe();
    fonts = std::move(*set);
    chain = fonts->chain("Arial", false);
    ASSERT_NE(chain, nullptr);
  }

  // What is wrong with the case's layout, or "" when it reads as the file says.
  std::string check(const Case& c, bool wrapped) {
    std::string text = utf8(c.chars);
    stage::LayoutRequest r;
    r.text = text, r.size = 20, r.width = wrapped ? 1 : 1e6, r.wrap = wrapped, r.direction = c.dir;
    stage::Layout layout = stage::layOut(*chain, r);
    stage::CodePoints cps = stage::decodeUtf8(text);
    std::map<size_t, size_t> charAt;  // byte offset -> char index
    for (size_t i = 0; i < cps.chars.size(); ++i) charAt[cps.offsets[i]] = i;

    // The clusters' first chars, in reading order: a char belongs to the last one before it.
    std::vector<size_t> starts;
    for (const auto& line : layout.lines)
      for (const auto& cl : line.clusters) starts.push_back(charAt.at(cl.byteOffset));
    std::sort(starts.begin(), starts.end());
    auto clusterOf = [&](size_t ch) {
      return *std::prev(std::upper_bound(starts.begin(), starts.end(), ch));
    };
    int paragraphLevel = c.paragraphLevel;
    if (paragraphLevel < 0) paragraphLevel = firstStrongLevel(c);

    size_t lineBegin = 0;
    for (size_t l = 0; l < layout.lines.size(); ++l) {
      // The line's chars: up to the first char of the next line.
      size_t lineEnd = c.chars.size();
      if (l + 1 < layout.lines.size()) {
        lineEnd = c.chars.size();
        for (const auto& cl : layout.lines[l + 1].clusters)
          lineEnd = std::min(lineEnd, charAt.at(cl.byteOffset));
      }
      // The expected order of the line: the file's levels, the trailing whitespace at the
      // paragraph's level (rule L1), reversed run by run from the highest level (rule L2).
      std::vector<int> levels(c.levels.begin() + static_cast<long>(lineBegin),
                              c.levels.begin() + static_cast<long>(lineEnd));
      std::vector<size_t> expected;
      if (!wrapped) {
        for (int i : c.order) expected.push_back(static_cast<size_t>(i));
      } else {
        for (size_t k = levels.size(); k-- > 0;) {
          FriBidiCharType t = fribidi_get_bidi_type(c.chars[lineBegin + k]);
          bool trailing = levels[k] < 0 || t == FRIBIDI_TYPE_WS || FRIBIDI_IS_ISOLATE(t);
          if (!trailing) break;
          if (levels[k] >= 0) levels[k] = paragraphLevel;
        }
        std::vector<size_t> idx;
        for (size_t k = 0; k < levels.size(); ++k)
          if (levels[k] >= 0) idx.push_back(lineBegin + k);
        int highest = 0, lowestOdd = 1000;
        for (int v : levels) {
          if (v < 0) continue;
          highest = std::max(highest, v);
          if (v % 2) lowestOdd = std::min(lowestOdd, v);
        }
        auto levelOf = [&](size_t ch) { return levels[ch - lineBegin]; };
        for (int lv = highest; lv >= lowestOdd; --lv) {
          for (size_t i = 0; i < idx.size();) {
            if (levelOf(idx[i]) < lv) {
              ++i;
              continue;
            }
            size_t j = i;
            while (j < idx.size() && levelOf(idx[j]) >= lv) ++j;
            std::reverse(idx.begin() + static_cast<long>(i), idx.begin() + static_cast<long>(j));
            i = j;
          }
        }
        expected = idx;
      }
      // Compared cluster by cluster: a mark drawn with its letter is one piece of the line.
      std::vector<size_t> want, got;
      for (size_t ch : expected) {
        size_t cl = clusterOf(ch);
        if (want.empty() || want.back() != cl) want.push_back(cl);
      }
      for (const auto& cl : layout.lines[l].clusters) {
        size_t first = charAt.at(cl.byteOffset);
        bool shown = false;  // whether any of its chars is one the algorithm orders
        for (size_t ch = first; ch < c.chars.size() && clusterOf(ch) == first; ++ch)
          shown = shown || c.levels[ch] >= 0;
        if (shown && (got.empty() || got.back() != first)) got.push_back(first);
      }
      if (want != got) {
        std::ostringstream out;
        out << "line " << c.line << (wrapped ? " wrapped" : "") << " dir "
            << static_cast<int>(c.dir) << ", laid-out line " << l << ": want";
        for (size_t v : want) out << ' ' << v;
        out << ", got";
        for (size_t v : got) out << ' ' << v;
        return out.str();
      }
      lineBegin = lineEnd;
    }
    return "";
  }

  void run(const std::vector<Case>& cases) {
    ASSERT_FALSE(cases.empty()) << "no cases read from " << kUnicodeData
                                << " (tools/install-deps.sh installs unicode-data)";
    size_t failures = 0, wrapped = 0;
    for (const Case& c : cases) {
      bool breaks =
          std::any_of(c.chars.begin() + (c.chars.empty() ? 0 : 1), c.chars.end(), breaksAfter);
      for (bool wrap : {false, true}) {
        if (wrap && !breaks) continue;
        wrapped += wrap;
        std::string problem = check(c, wrap);
        if (!problem.empty() && ++failures <= 10) ADD_FAILURE() << problem;
      }
    }
    EXPECT_EQ(failures, 0u) << "of " << cases.size() << " cases, " << wrapped << " also wrapped";
  }

  std::unique_ptr<stage::FontSet> fonts;
  const stage::FontChain* chain = nullptr;
};

TEST_P(BidiConformance, CharacterTest) {
  run(readCharacterTest(GetParam()));
}

TEST_P(BidiConformance, ClassTest) {
  run(readClassTest(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Shards, BidiConformance, ::testing::Range(0, kShards));

}  // namespace
