#pragma once
// Gives the memory the process has freed back to the system, where the C library keeps it
// otherwise: a large movie refused or unloaded leaves no hundreds of megabytes resident.
#include <cstdlib>  // says which C library this is
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace stage {

inline void returnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace stage
