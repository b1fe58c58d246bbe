/*
 * Decides from the text alone whether a name stays inside a folder, splitting it at either kind of
 * slash.
 */
#include "stage/core/files.h"

namespace stage {

bool isSafeRelativeName(const std::string& name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
  if (name.size() > 1 && name[1] == ':') return false;  // a drive letter
  size_t start = 0;
  // The <= lets a trailing slash yield a last, empty part, so "a/" is refused just like "a//b".
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    if (part == ".." || part.empty()) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace stage
