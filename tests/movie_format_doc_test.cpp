// docs/movie-format.md lists each element's attributes as the reader's own tables give them, so the
// two cannot drift apart.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "stage/movie/schema.h"

namespace {

// Builds the exact text the document must contain. The test searches for it as a substring, so a
// change to the spacing, punctuation or row order here calls for the same edit in the document.
std::string tableOf(const stage::schema::Element& e) {
  if (e.attributes.empty()) return "Attributes of " + std::string(e.name) + ": none.\n";
  std::string out = "Attributes of " + std::string(e.name) +
                    ":\n\n| attribute | value | default |\n|---|---|---|\n";
  for (const auto& a : e.attributes) {
    // The order matters: a text in absent wins, then a null fallback means required, and only
    // after that is it dereferenced. An empty fallback reads none, others go in backquotes.
    std::string fallback = a.absent              ? a.absent
                           : !a.fallback         ? "required"
                           : *a.fallback == '\0' ? "none"
                                                 : "`" + std::string(a.fallback) + "`";
    out += "| `" + std::string(a.name) + "` | " + stage::schema::expected(a) + " | " + fallback +
           " |\n";
  }
  return out;
}

TEST(MovieFormatDoc, ListsEveryElementsAttributesAsTheReaderChecksThem) {
  std::ifstream in(SOURCE_DIR "/docs/movie-format.md");
  std::stringstream doc;
  doc << in.rdbuf();
  // A file that cannot be opened leaves the stream empty, so this stops before each element
  // reports the same failure.
  ASSERT_FALSE(doc.str().empty());
  for (const auto* e : stage::schema::everyElement())
    EXPECT_NE(doc.str().find(tableOf(*e)), std::string::npos)
        << "docs/movie-format.md should hold, as it stands:\n\n"
        << tableOf(*e);
}

}  // namespace
