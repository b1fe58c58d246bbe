/*
 * Makes a string shareable by moving it into a heap object that the view points into.
 */
#include "stage/core/shared_bytes.h"

namespace stage {

namespace {

struct OwnString : BytesOwner {
  explicit OwnString(std::string b) : bytes(std::move(b)) {}
  std::string bytes;
};

}  // namespace

SharedBytes::SharedBytes(std::string bytes) {
  auto own = std::make_shared<const OwnString>(std::move(bytes));
  // The view must come from the string's final place: a short string may keep its characters
  // inside the object, so a view of the parameter would dangle.
  view_ = own->bytes;
  owner_ = std::move(own);
}

}  // namespace stage
