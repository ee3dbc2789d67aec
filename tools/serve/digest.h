// SHA-256 of a body (OpenSSL's libcrypto, which the HTTP library links already): hex for an
// ETag, base64 for a Content-Security-Policy hash source.
#pragma once

#include <string>

namespace tavrel_serve {

std::string sha256Hex(const std::string& data);
std::string sha256Base64(const std::string& data);

}  // namespace tavrel_serve
