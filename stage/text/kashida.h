#pragma once
// Kashida for justified Arabic lines: the joins a line may be lengthened at, the best of each
// word as Arabic books choose them, and the tatweels each join takes.
#include <cstddef>
#include <vector>

#include "stage/text/paragraph.h"

namespace stage {

struct KashidaJoin {
  size_t after = 0;  // tatweels go after this char and its marks, before the next letter
  int priority = 0;  // 0 first: an author's tatweel, then after seen and sad, then before a final
                     // ha or ta marbuta, then before a medial beh-like letter
  int tatweel = 0;   // advance of one tatweel in the join's font, 26.6 pixels at the layout em
  int count = 0;     // tatweels given
};

// How each char of the paragraph joins its neighbours, worked out once for all its lines.
std::vector<FriBidiArabicProp> arabicJoining(const Paragraph& p);

// One join for each word of three letters or more in [begin, end), the word's best, in the
// words' order. `startsCluster` marks the chars that start a cluster once shaped: two letters drawn
// as one glyph (lam-alef, any ligature of the font) are never pulled apart.
std::vector<KashidaJoin> kashidaJoins(const Paragraph& p,
                                      const std::vector<FriBidiArabicProp>& joining,
                                      const std::vector<bool>& startsCluster, size_t begin,
                                      size_t end);

// Gives tatweels to the joins in `order` (indices into `joins`), one join lengthened as far as
// `maxPerJoin` allows before the next is begun, at most `maxJoins` joins, while a tatweel still
// fits in `budget` (both 26.6 units): a book lengthens one word of a line, seldom two. Returns the
// budget left over.
double spreadKashida(std::vector<KashidaJoin>& joins, const std::vector<size_t>& order,
                     double budget, double maxPerJoin, size_t maxJoins);

}  // namespace stage
