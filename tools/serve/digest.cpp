/*
 * Hashes a string with SHA-256 through OpenSSL and spells the raw digest as lowercase hex or as
 * padded base64.
 */
#include "serve/digest.h"

#include <openssl/evp.h>

namespace tavrel_serve {
namespace {

std::string sha256(const std::string& data) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(data.data(), data.size(), md, &n, EVP_sha256(), nullptr);
  return std::string(reinterpret_cast<const char*>(md), n);
}

}  // namespace

std::string sha256Hex(const std::string& data) {
  static const char Hex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : sha256(data)) {
    // The high half of the byte comes first: 0x3a gives "3" and then "a".
    out += Hex[c >> 4];
    out += Hex[c & 15];
  }
  return out;
}

std::string sha256Base64(const std::string& data) {
  const std::string md = sha256(data);
  // 32 digest bytes make 44 characters, and EVP_EncodeBlock adds a NUL that its result does not
  // count.
  unsigned char out[64];
  const int n = EVP_EncodeBlock(out, reinterpret_cast<const unsigned char*>(md.data()),
                                static_cast<int>(md.size()));
  return std::string(reinterpret_cast<const char*>(out), static_cast<std::size_t>(n));
}

}  // namespace tavrel_serve
