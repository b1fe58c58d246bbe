#include "stage/platform/address_for_log.h"

namespace stage {

std::string addressForLog(std::string_view address) {
  // The authority runs from after "scheme://" (or from the start, where a scheme is left out)
  // to the first '/', '?' or '#'; credentials end at its last '@'.
  size_t scheme = address.find("://");
  size_t authority = scheme == std::string_view::npos ? 0 : scheme + 3;
  size_t authorityEnd = address.find_first_of("/?#", authority);
  if (authorityEnd == std::string_view::npos) authorityEnd = address.size();
  size_t at = address.substr(authority, authorityEnd - authority).rfind('@');
  std::string out(address.substr(0, authority));
  if (at != std::string_view::npos) {
    out += "***@";
    authority += at + 1;
  }
  out += address.substr(authority);
  if (out.size() <= kLoggedAddressChars) return out;
  size_t keep = kLoggedAddressChars;
  // Never inside a UTF-8 sequence.
  while (keep > 0 && (static_cast<unsigned char>(out[keep]) & 0xC0) == 0x80) --keep;
  out.resize(keep);
  return out + "... (" + std::to_string(address.size()) + " characters)";
}

}  // namespace stage
