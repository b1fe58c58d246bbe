#pragma once
// Several files of an application folder in one buffer, so that one fuzz input reaches includes,
// pictures and sounds. The text up to the first marker is "unit.movie"; each line
// "--- NAME" starts the file NAME.
#include <string>
#include <string_view>

#include "stage/movie/memory_files.h"

namespace fuzzing {

inline constexpr std::string_view kRootFile = "unit.movie";
inline constexpr std::string_view kMarker = "\n--- ";

class BundleFiles : public stage::MemoryFiles {
 public:
  explicit BundleFiles(std::string_view bundle) {
    std::string name(kRootFile);
    size_t start = 0;
    while (true) {
      size_t mark = bundle.find(kMarker, start);
      put(name,
          std::string(bundle.substr(
              start, mark == std::string_view::npos ? std::string_view::npos : mark - start)));
      if (mark == std::string_view::npos) break;
      size_t nameStart = mark + kMarker.size();
      size_t eol = bundle.find('\n', nameStart);
      name = std::string(bundle.substr(
          nameStart, eol == std::string_view::npos ? std::string_view::npos : eol - nameStart));
      if (eol == std::string_view::npos) {
        put(name, "");
        break;
      }
      start = eol + 1;
    }
  }
};

}  // namespace fuzzing
