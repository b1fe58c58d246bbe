#pragma once
// libcurl, loaded when the first download starts rather than with the executable: the libraries
// it is linked with (HTTP/2, SSH, LDAP, Kerberos, GnuTLS, IDN, ...) cost time and memory on every
// start, and only a visit to the textbook downloads. A static build links it
// (stage/core/runtime_library.h).
#include <curl/curl.h>

#include "stage/core/result.h"

namespace stage {

struct CurlLibrary {
  CURLcode (*globalInit)(long flags);
  CURL* (*easyInit)();
  CURLcode (*easySetopt)(CURL* curl, CURLoption option, ...);
  CURLcode (*easyPerform)(CURL* curl);
  const char* (*easyStrerror)(CURLcode code);
  void (*easyCleanup)(CURL* curl);

  // Loaded and set up (curl_global_init) once, on the first caller's thread, and kept for the
  // process; the caller must be the only thread using curl then. An error names the library.
  static Result<const CurlLibrary*> load();
  // The library file, opened without setting it up; for a caller that names another file.
  static Result<CurlLibrary> open(const char* file);
};

}  // namespace stage
