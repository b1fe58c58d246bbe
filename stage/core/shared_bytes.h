#pragma once
// Bytes shared by whoever reads them and freed with the last of them: a string of their own, or a
// file's read-only mapping, of which only the pages read are resident and which the system may
// drop and read again. A part keeps its whole alive, so faces cut from one pack copy nothing.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace stage {

class BytesOwner {
 public:
  virtual ~BytesOwner() = default;
  // `part` will not be read again soon: a mapping gives its pages back to the system, which reads
  // them from the file again if they are touched. Memory of its own is kept.
  virtual void letGo(std::string_view part) const { (void)part; }
};

class SharedBytes {
 public:
  SharedBytes() = default;
  SharedBytes(std::string bytes);  // NOLINT(google-explicit-constructor): any string may be shared
  SharedBytes(std::shared_ptr<const BytesOwner> owner, std::string_view view)
      : owner_(std::move(owner)), view_(view) {}

  std::string_view view() const { return view_; }
  size_t size() const { return view_.size(); }
  SharedBytes part(size_t offset, size_t size) const {
    return {owner_, view_.substr(offset, size)};
  }
  void letGo(std::string_view within) const {
    if (owner_) owner_->letGo(within);
  }

 private:
  std::shared_ptr<const BytesOwner> owner_;
  std::string_view view_;
};

}  // namespace stage
