#include "stage/platform/digest.h"

// The digest's own functions, not EVP's: EVP sets up OpenSSL's providers and their tables,
// another 1.9 MiB resident for the same digest at the same speed.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>

#include <algorithm>
#include <functional>

#include "stage/core/runtime_library.h"

namespace stage {

namespace {

// libcrypto, opened at the first digest: linked, it costs about 0.8 ms and 1.7 MiB of every start.
constexpr const char* kFile =
    libraryFile({.windows = sizeof(void*) == 8 ? "libcrypto-3-x64.dll" : "libcrypto-3.dll",
                 .apple = "libcrypto.3.dylib",
                 .android = "libcrypto.so",
                 .gnuLinux = "libcrypto.so.3"});

struct CryptoLibrary {
  int (*init)(SHA256_CTX* context);
  int (*update)(SHA256_CTX* context, const void* data, size_t count);
  int (*final)(unsigned char* md, SHA256_CTX* context);
};

Result<CryptoLibrary> open() {
  RuntimeLibrary library(kFile);
  CryptoLibrary c{};
  STAGE_RUNTIME_FUNCTION(library, c.init, SHA256_Init);
  STAGE_RUNTIME_FUNCTION(library, c.update, SHA256_Update);
  STAGE_RUNTIME_FUNCTION(library, c.final, SHA256_Final);
  return library.finish(c);
}

Result<const CryptoLibrary*> load() {
  return loadOnce<CryptoLibrary>([] { return open(); });
}

constexpr size_t kStep = 1u << 20;

// `read` is told of each step once it has been read.
Result<std::string> sha256Hex(std::string_view bytes,
                              const std::function<void(std::string_view)>& read) {
  Result<const CryptoLibrary*> crypto = load();
  if (!crypto) return Error{"", 0, "SHA-256 is not available: " + crypto.error().describe()};
  const CryptoLibrary& c = **crypto;
  SHA256_CTX ctx;
  unsigned char md[SHA256_DIGEST_LENGTH];
  bool fine = c.init(&ctx) == 1;
  for (size_t at = 0; fine && at < bytes.size(); at += kStep) {
    std::string_view step = bytes.substr(at, std::min(kStep, bytes.size() - at));
    fine = c.update(&ctx, step.data(), step.size()) == 1;
    if (read) read(step);
  }
  if (!fine || c.final(md, &ctx) != 1) return Error{"", 0, "SHA-256 is not available"};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * SHA256_DIGEST_LENGTH);
  for (unsigned char byte : md) {
    hex += kHex[byte >> 4];
    hex += kHex[byte & 15];
  }
  return hex;
}

}  // namespace

Result<std::string> sha256Hex(std::string_view bytes) {
  return sha256Hex(bytes, nullptr);
}

std::string digestRefusal(const SharedBytes& bytes, const std::string& expected) {
  Result<std::string> actual =
      sha256Hex(bytes.view(), [&](std::string_view step) { bytes.letGo(step); });
  if (!actual) return actual.error().message;
  if (*actual != expected) return "its SHA-256 is " + *actual + ", not the expected " + expected;
  return {};
}

bool isSha256Hex(std::string_view digest) {
  if (digest.size() != 64) return false;
  for (char c : digest) {
    bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return false;
  }
  return true;
}

}  // namespace stage
