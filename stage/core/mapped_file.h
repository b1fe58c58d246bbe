#pragma once
// A file's bytes as a read-only private mapping, where the system has one (read whole otherwise):
// only the pages read become resident, and those can be given back (`SharedBytes::letGo`). Font
// files and font packs are read this way, a few of their tables and glyphs at a time.
#include <cstddef>
#include <string>

#include "stage/core/result.h"
#include "stage/core/shared_bytes.h"

namespace stage {

// Errors name `shownName`; a file larger than `maxBytes` is refused before it is mapped.
Result<SharedBytes> mapFile(const std::string& path, const std::string& shownName, size_t maxBytes);

}  // namespace stage
