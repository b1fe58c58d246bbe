#pragma once
// Copies of libraries accepted, by their digest, so that a movie opened again takes its library at
// once instead of asking the network each time; with a folder, also kept there for later runs and
// checked against their digest again when read back. Downloads started here outlive the movie that
// asked for them: a pupil who leaves while the library arrives finds it on the next visit. A kept
// file is mapped, not read: only what its user reads of it becomes resident.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "stage/core/shared_bytes.h"
#include "stage/platform/fetcher.h"

namespace stage {

class LibraryCache {
 public:
  using Bytes = SharedBytes;

  // What a visit sees of a download: how far it is, and why it failed once it has.
  struct Download {
    std::unique_ptr<FetchRequest> request;  // none once it has ended
    std::string failure;
    bool ended() const { return !request; }
    FetchProgress progress() const { return request ? request->progress() : FetchProgress{}; }
  };

  LibraryCache() = default;  // this run only
  explicit LibraryCache(std::optional<std::filesystem::path> folder) : folder_(std::move(folder)) {}

  // A kept file whose bytes no longer have its digest is removed.
  std::optional<Bytes> find(const std::string& digest);
  // Only a copy whose digest has been checked belongs here. Failing to write the file only costs
  // the next run a download.
  void keep(const std::string& digest, Bytes bytes);

  // The download of `digest` from `url`, started unless one is in flight; its copy is kept here
  // once its digest checks. The caller watches the shared state and may drop it at any time.
  std::shared_ptr<const Download> fetch(const std::string& digest, const std::string& url,
                                        Fetcher& fetcher, const FetchLimits& limits = {});

 private:
  std::optional<std::filesystem::path> fileOf(const std::string& digest) const;
  void arrived(const std::string& digest, Result<std::string> body);

  std::optional<std::filesystem::path> folder_;
  std::map<std::string, Bytes> copies_;
  std::map<std::string, std::shared_ptr<Download>> downloads_;  // in flight
};

}  // namespace stage
