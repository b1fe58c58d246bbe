#pragma once
// Several files of an application folder in one buffer, so that one fuzz input reaches includes,
// pictures and sounds. The text up to the first marker is "unit.movie"; each line
// "--- NAME" starts the file NAME.
#include <map>
#include <string>
#include <string_view>

#include "stage/display/loader.h"
#include "stage/movie/files.h"

namespace fuzzing {

inline constexpr std::string_view kRootFile = "unit.movie";
inline constexpr std::string_view kMarker = "\n--- ";

class BundleFiles : public stage::Files {
 public:
  explicit BundleFiles(std::string_view bundle) {
    std::string name(kRootFile);
    size_t start = 0;
    while (true) {
      size_t mark = bundle.find(kMarker, start);
      files_[name] = std::string(bundle.substr(
          start, mark == std::string_view::npos ? std::string_view::npos : mark - start));
      if (mark == std::string_view::npos) break;
      size_t nameStart = mark + kMarker.size();
      size_t eol = bundle.find('\n', nameStart);
      name = std::string(bundle.substr(
          nameStart, eol == std::string_view::npos ? std::string_view::npos : eol - nameStart));
      if (eol == std::string_view::npos) {
        files_[name];
        break;
      }
      start = eol + 1;
    }
  }

  stage::Result<std::string> read(const std::string& name) const override {
    if (!stage::isSafeRelativeName(name))
      return stage::Error{name, 0, "refused: not a name inside the application's folder"};
    auto it = files_.find(name);
    if (it == files_.end()) return stage::Error{name, 0, "cannot be read: no such file"};
    return it->second;
  }

 private:
  std::map<std::string, std::string> files_;
};

}  // namespace fuzzing
