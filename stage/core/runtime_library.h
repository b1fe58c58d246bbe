#pragma once
// A library whose few functions the runtime reaches through a table, so that it costs nothing
// until it is first needed: opened then by file name (SDL_LoadObject), or, in a build that links
// it (STAGE_LINK_RUNTIME_LIBRARIES: static builds have no file to open), the linked functions.
#include <SDL_loadso.h>

#include <mutex>
#include <string>

#include "stage/core/result.h"

#ifndef STAGE_LINK_RUNTIME_LIBRARIES
#define STAGE_LINK_RUNTIME_LIBRARIES 0
#endif

namespace stage {

// A library's file name on the system this is built for.
struct LibraryFiles {
  const char* windows;
  const char* apple;
  const char* android;
  const char* gnuLinux;
};
constexpr const char* libraryFile(LibraryFiles f) {
#if defined(_WIN32)
  return f.windows;
#elif defined(__APPLE__)
  return f.apple;
#elif defined(__ANDROID__)
  return f.android;
#else
  return f.gnuLinux;
#endif
}

class RuntimeLibrary {
 public:
  static constexpr bool kLinked = STAGE_LINK_RUNTIME_LIBRARIES != 0;

  explicit RuntimeLibrary(const char* file) : file_(file) {
    if (!kLinked && !(handle_ = SDL_LoadObject(file)))
      failure_ = std::string("cannot be loaded: ") + SDL_GetError();
  }
  RuntimeLibrary(const RuntimeLibrary&) = delete;
  RuntimeLibrary& operator=(const RuntimeLibrary&) = delete;
  // An incomplete table lets its library go; a complete one keeps it for the process, since
  // what it made (chunks, transfers) lives on it.
  ~RuntimeLibrary() {
    if (handle_ && !failure_.empty()) SDL_UnloadObject(handle_);
  }

  template <class F>
  void find(F& out, const char* name) {
    if (!failure_.empty()) return;
    out = reinterpret_cast<F>(SDL_LoadFunction(handle_, name));
    if (!out) failure_ = std::string("is not the one this was built for: ") + SDL_GetError();
  }
  template <class F>
  void take(F& out, F linked) {
    out = linked;
  }

  // The table, once every function has been found; else an error naming the library.
  template <class Table>
  Result<Table> finish(const Table& table) const {
    if (!failure_.empty()) return Error{file_, 0, failure_};
    return table;
  }

 private:
  const char* file_;
  void* handle_ = nullptr;
  std::string failure_;
};

// The table `open` makes, made once for the process; every caller gets that one, or its error.
// Each call site's own lambda type gives it its own table.
template <class Table, class Open>
Result<const Table*> loadOnce(Open open) {
  static std::once_flag once;
  static Result<Table> loaded = Error{"", 0, ""};
  std::call_once(once, [&] { loaded = open(); });
  if (!loaded) return loaded.error();
  return &*loaded;
}

}  // namespace stage

// Puts a library's function into its table slot: looked up by name, or the linked one. Only the
// linked build names the function itself, so the other never references the library's symbols.
#if STAGE_LINK_RUNTIME_LIBRARIES
#define STAGE_RUNTIME_FUNCTION(library, slot, function) (library).take(slot, &function)
#else
#define STAGE_RUNTIME_FUNCTION(library, slot, function) (library).find(slot, #function)
#endif
