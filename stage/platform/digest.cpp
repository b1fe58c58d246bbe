#include "stage/platform/digest.h"

#include <openssl/evp.h>

#include <memory>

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
  EVP_MD_CTX* (*newContext)();
  void (*freeContext)(EVP_MD_CTX* context);
  const EVP_MD* (*sha256)();
  int (*init)(EVP_MD_CTX* context, const EVP_MD* type, ENGINE* engine);
  int (*update)(EVP_MD_CTX* context, const void* data, size_t count);
  int (*final)(EVP_MD_CTX* context, unsigned char* md, unsigned int* size);
};

Result<CryptoLibrary> open() {
  RuntimeLibrary library(kFile);
  CryptoLibrary c{};
  STAGE_RUNTIME_FUNCTION(library, c.newContext, EVP_MD_CTX_new);
  STAGE_RUNTIME_FUNCTION(library, c.freeContext, EVP_MD_CTX_free);
  STAGE_RUNTIME_FUNCTION(library, c.sha256, EVP_sha256);
  STAGE_RUNTIME_FUNCTION(library, c.init, EVP_DigestInit_ex);
  STAGE_RUNTIME_FUNCTION(library, c.update, EVP_DigestUpdate);
  STAGE_RUNTIME_FUNCTION(library, c.final, EVP_DigestFinal_ex);
  return library.finish(c);
}

Result<const CryptoLibrary*> load() {
  return loadOnce<CryptoLibrary>([] { return open(); });
}

}  // namespace

Result<std::string> sha256Hex(std::string_view bytes) {
  Result<const CryptoLibrary*> crypto = load();
  if (!crypto) return Error{"", 0, "SHA-256 is not available: " + crypto.error().describe()};
  const CryptoLibrary& c = **crypto;
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(c.newContext(), c.freeContext);
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!ctx || c.init(ctx.get(), c.sha256(), nullptr) != 1 ||
      c.update(ctx.get(), bytes.data(), bytes.size()) != 1 || c.final(ctx.get(), md, &length) != 1)
    return Error{"", 0, "SHA-256 is not available"};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[md[i] >> 4];
    hex += kHex[md[i] & 15];
  }
  return hex;
}

std::string digestRefusal(std::string_view bytes, const std::string& expected) {
  Result<std::string> actual = sha256Hex(bytes);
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
