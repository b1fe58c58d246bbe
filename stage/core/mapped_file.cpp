/*
 * Turns a file into SharedBytes, backed by a mapping where mmap works and by a string read whole
 * on Windows or when mmap fails. mapFile() opens, checks and maps; the Mapping it creates travels
 * inside the SharedBytes as owner, so the range is unmapped when the last holder lets go. Both
 * routes check the size before they read any contents.
 */
#include "stage/core/mapped_file.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "stage/core/files.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace stage {

namespace {

#if !defined(_WIN32)
// Owns one mmap range. Copying is deleted because a second copy would unmap the same range again.
class Mapping : public BytesOwner {
 public:
  Mapping(void* at, size_t size) : at_(at), size_(size) {}
  ~Mapping() override { munmap(at_, size_); }
  Mapping(const Mapping&) = delete;
  Mapping& operator=(const Mapping&) = delete;
  std::string_view bytes() const { return {static_cast<const char*>(at_), size_}; }

  void letGo(std::string_view part) const override {
    // Only whole pages inside the part: a page it shares with its neighbours stays.
    auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    // The start is rounded up and the end down. With 4096-byte pages, a part from 5000 to 13000
    // gives 8192 to 12288, one page; a part smaller than a page leaves to <= from, and nothing is
    // released.
    auto from = (reinterpret_cast<uintptr_t>(part.data()) + page - 1) / page * page;
    auto to = (reinterpret_cast<uintptr_t>(part.data()) + part.size()) / page * page;
    auto base = reinterpret_cast<uintptr_t>(at_);
    // A range outside this mapping is ignored, since the advice would discard pages that belong to
    // something else.
    if (from < base || to > base + size_ || to <= from) return;
    madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
  }

 private:
  void* at_;
  size_t size_;
};
#endif

Result<SharedBytes> readWhole(const std::string& path, const std::string& shownName,
                              size_t maxBytes) {
  // Opened at the end so that tellg() gives the size; the read needs the seek back to 0.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return Error{shownName, 0, "cannot be read"};
  auto size = static_cast<size_t>(in.tellg());
  if (size > maxBytes) return Files::tooLarge(shownName, maxBytes);
  std::string bytes(size, '\0');
  in.seekg(0);
  if (!in.read(bytes.data(), static_cast<std::streamsize>(size)))
    return Error{shownName, 0, "cannot be read in full"};
  return SharedBytes(std::move(bytes));
}

}  // namespace

Result<SharedBytes> mapFile(const std::string& path, const std::string& shownName,
                            size_t maxBytes) {
#if defined(_WIN32)
  return readWhole(path, shownName, maxBytes);
#else
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Error{shownName, 0, std::string("cannot be read: ") + std::strerror(errno)};
  struct stat st {};
  // fstat asks about the open descriptor, so type and size belong to the file being mapped even if
  // the path is replaced meanwhile.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return Error{shownName, 0, "is not a regular file"};
  }
  auto size = static_cast<size_t>(st.st_size);
  if (size > maxBytes) {
    close(fd);
    return Files::tooLarge(shownName, maxBytes);
  }
  // mmap rejects a length of 0, so an empty file gets an empty string instead.
  if (size == 0) {
    close(fd);
    return SharedBytes(std::string());
  }
  void* at = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);  // the mapping keeps the file
  if (at == MAP_FAILED) return readWhole(path, shownName, maxBytes);
  auto mapping = std::make_shared<const Mapping>(at, size);
  // Taken before the move: the order in which arguments are evaluated is not fixed, and mapping is
  // null once moved from.
  std::string_view bytes = mapping->bytes();
  return SharedBytes(std::move(mapping), bytes);
#endif
}

}  // namespace stage
