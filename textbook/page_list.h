#pragma once
// The page list: an XML text of `image` entries under one root, each a caption and a page file.
#include <pugixml.hpp>

#include <string>
#include <vector>

namespace unit::textbook {

struct ImageItem {
  std::string label;   // the caption, spaces and all
  std::string source;  // "u2all/" and the entry's file name
  int imgID = 0;       // the entry's position, from 0
};

inline constexpr const char* kPageFolder = "u2all/";

// Reads the text into the document; what is wrong with it, or empty when it is a usable list.
std::string parsePageList(const std::string& text, pugi::xml_document& into);
// Every child element of the root, in document order.
std::vector<ImageItem> itemsOf(const pugi::xml_document& list);

}  // namespace unit::textbook
