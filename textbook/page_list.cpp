/*
 * Turns XML text into image items in two steps: parsePageList fills the caller's document and
 * returns a message if it is unusable, then itemsOf walks that same document.
 */
#include "textbook/page_list.h"

#include "stage/core/xml_source.h"
#include "stage/display/text_fit.h"
#include "stage/movie/limits.h"

namespace unit::textbook {

std::string parsePageList(const std::string& text, pugi::xml_document& into) {
  stage::XmlSource src("page list", text);
  if (auto parsed = src.parse(into); !parsed)
    return "page list is not XML: line " + std::to_string(parsed.error().line) + ": " +
           parsed.error().message;
  pugi::xml_node root = into.document_element();
  // Bare text under the root does not count as an entry, so a root holding only that is refused.
  if (!root.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; })) {
    return "page list has no entries under <" + std::string(root.name()) + ">";
  }
  return {};
}

std::vector<ImageItem> itemsOf(const pugi::xml_document& list) {
  std::vector<ImageItem> items;
  for (pugi::xml_node n : list.document_element().children()) {
    if (n.type() != pugi::node_element) continue;
    // Taken before the push, so skipped nodes leave no gap: the first element gets 0, the second
    // 1.
    int id = static_cast<int>(items.size());
    // A caption is a text like any other of a movie, held to the same length.
    std::string label(stage::utf8Prefix(n.attribute("title").value(), stage::limits::kTextBytes));
    items.push_back({std::move(label), kPageFolder + std::string(n.text().get()), id});
  }
  return items;
}

}  // namespace unit::textbook
