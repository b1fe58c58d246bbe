/*
 * Keeps digest-checked copies in memory and, where a folder is set, in files named by their
 * digest. find() looks in memory first, then on disk; fetch() starts a download whose result
 * reaches arrived(), which checks it and hands it to keep(). The maps carry no lock, so calls and
 * the fetcher's deliver() belong on one thread.
 */
#include "stage/platform/library_cache.h"

#include <fstream>
#include <system_error>

#include "stage/core/mapped_file.h"
#include "stage/platform/digest.h"

namespace stage {

namespace {

// Written beside its place and renamed into it, so that a run ended halfway leaves no torn copy.
void writeFile(const std::filesystem::path& path, std::string_view bytes) {
  std::error_code ignored;
  std::filesystem::create_directories(path.parent_path(), ignored);
  std::filesystem::path part = path;
  part += ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing pushes out what is still buffered, so a full disk or a file that never opened shows
    // here, before the old copy is removed.
    if (!out.flush()) {
      out.close();
      std::filesystem::remove(part, ignored);
      return;
    }
  }
  std::filesystem::remove(path, ignored);
  std::filesystem::rename(part, path, ignored);
  // A successful rename clears the code, so an error left by the calls above does not count here.
  if (ignored) std::filesystem::remove(part, ignored);
}

}  // namespace

std::optional<std::filesystem::path> LibraryCache::fileOf(const std::string& digest) const {
  // The digest names the file, so only a well-formed one may.
  if (!folder_ || !isSha256Hex(digest)) return std::nullopt;
  return *folder_ / digest;
}

std::optional<LibraryCache::Bytes> LibraryCache::find(const std::string& digest) {
  if (auto it = copies_.find(digest); it != copies_.end()) return it->second;
  auto file = fileOf(digest);
  if (!file) return std::nullopt;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(*file, ec)) return std::nullopt;
  // No larger than a download of it may be.
  Result<Bytes> bytes = mapFile(file->string(), file->string(), FetchLimits{}.maxBytes);
  if (!bytes) return std::nullopt;
  // keep() skips a digest whose file exists, so a damaged file left in place would block its
  // replacement.
  if (!digestRefusal(*bytes, digest).empty()) {
    std::filesystem::remove(*file, ec);
    return std::nullopt;
  }
  copies_[digest] = *bytes;
  return *bytes;
}

void LibraryCache::keep(const std::string& digest, Bytes bytes) {
  auto file = fileOf(digest);
  if (file && !std::filesystem::exists(*file)) writeFile(*file, bytes.view());
  copies_[digest] = std::move(bytes);
}

std::shared_ptr<const LibraryCache::Download> LibraryCache::fetch(const std::string& digest,
                                                                  const std::string& url,
                                                                  Fetcher& fetcher,
                                                                  const FetchLimits& limits) {
  // A second caller shares the transfer in flight; its own url and limits are not used.
  if (auto it = downloads_.find(digest); it != downloads_.end()) return it->second;
  auto download = std::make_shared<Download>();
  downloads_[digest] = download;
  // Dropping the cache drops the request, so the callback never outlives it.
  download->request = fetcher.start(
      url, limits, [this, digest](Result<std::string> body) { arrived(digest, std::move(body)); });
  return download;
}

void LibraryCache::arrived(const std::string& digest, Result<std::string> body) {
  auto it = downloads_.find(digest);
  if (it == downloads_.end()) return;
  // This reference keeps the state alive after the erase, even if no visitor holds it. With the
  // entry gone, a failed digest can be fetched again.
  std::shared_ptr<Download> download = it->second;
  downloads_.erase(it);
  if (!body) {
    download->failure = body.error().describe();
  } else if (download->failure = digestRefusal(*body, digest); download->failure.empty()) {
    keep(digest, Bytes(std::move(*body)));
  }
  // Last, because ended() turns true here: a watcher then finds the failure, or the kept copy,
  // already in place.
  download->request.reset();
}

}  // namespace stage
