/*
 * Opens libcurl at run time and hands out a table of the functions a download needs. load() goes
 * through open(), which only resolves the functions, and then runs curl's global set-up on the
 * result. A failure at either step comes back as an error instead of a table.
 */
#include "stage/platform/curl_library.h"

#include "stage/core/runtime_library.h"

namespace stage {

namespace {

constexpr const char* kFile = libraryFile({.windows = "libcurl-4.dll",
                                           .apple = "libcurl.4.dylib",
                                           .android = "libcurl.so",
                                           .gnuLinux = "libcurl.so.4"});

}  // namespace

Result<CurlLibrary> CurlLibrary::open(const char* file) {
  RuntimeLibrary library(file);
  // Starts with every pointer null; each line below fills one from the symbol it names.
  CurlLibrary c{};
  STAGE_RUNTIME_FUNCTION(library, c.globalInit, curl_global_init);
  STAGE_RUNTIME_FUNCTION(library, c.easyInit, curl_easy_init);
  STAGE_RUNTIME_FUNCTION(library, c.easySetopt, curl_easy_setopt);
  STAGE_RUNTIME_FUNCTION(library, c.easyPerform, curl_easy_perform);
  STAGE_RUNTIME_FUNCTION(library, c.easyStrerror, curl_easy_strerror);
  STAGE_RUNTIME_FUNCTION(library, c.easyCleanup, curl_easy_cleanup);
  return library.finish(c);
}

Result<const CurlLibrary*> CurlLibrary::load() {
  return loadOnce<CurlLibrary>([]() -> Result<CurlLibrary> {
    // The set-up runs only when the library opened; otherwise the error from open() is passed on
    // as it is.
    auto opened = open(kFile);
    // Never cleaned up: a fetcher made later, or one still joining its workers, may use it.
    if (opened && opened->globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
      return Error{kFile, 0, "cannot be set up (curl_global_init)"};
    return opened;
  });
}

}  // namespace stage
