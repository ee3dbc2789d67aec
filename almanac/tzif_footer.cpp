#include "almanac/tzif_footer.h"

#include <fstream>
#include <iterator>

namespace tavrel_almanac {
namespace {

// The header: "TZif", a version byte, 15 unused bytes, then six 32-bit big-endian counts.
constexpr std::size_t HeaderSize = 44;
constexpr std::size_t CountsAt = 20;
enum Count { UtIndicators, StandardIndicators, LeapSeconds, Transitions, Types, Characters };

std::uint64_t bigEndian(std::string_view bytes, std::size_t at, std::size_t size) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < size; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

// The header at `at` and the size of the data block after it, whose transition times take
// `timeSize` bytes each (4 in the first block, 8 in the second); false if cut short.
bool header(std::string_view bytes, std::size_t at, std::size_t timeSize,
            std::uint64_t (&counts)[6], std::uint64_t& dataSize) {
  if (bytes.size() < at + HeaderSize || bytes.substr(at, 4) != "TZif") return false;
  for (int i = 0; i < 6; ++i) counts[i] = bigEndian(bytes, at + CountsAt + 4 * i, 4);
  // Each count is below 2^32, so the sum cannot overflow 64 bits.
  dataSize = counts[Transitions] * (timeSize + 1) + counts[Types] * 6 + counts[Characters] +
             counts[LeapSeconds] * (timeSize + 4) + counts[StandardIndicators] +
             counts[UtIndicators];
  return bytes.size() - (at + HeaderSize) >= dataSize;
}

}  // namespace

bool parseTzifFooter(std::string_view bytes, TzifFooter& out) {
  std::uint64_t counts[6], v1Size, v2Size;
  // Version 1 has no footer; versions 2, 3 and 4 ('2'...) add the 64-bit block and the footer.
  if (!header(bytes, 0, 4, counts, v1Size) || bytes[4] < '2') return false;
  const std::size_t second = HeaderSize + v1Size;
  if (!header(bytes, second, 8, counts, v2Size)) return false;
  const std::size_t footer = second + HeaderSize + v2Size;
  const std::size_t end = bytes.find('\n', footer + 1);
  if (footer >= bytes.size() || bytes[footer] != '\n' || end == std::string_view::npos) {
    return false;
  }
  TzifFooter f;
  f.rule = std::string(bytes.substr(footer + 1, end - footer - 1));
  if (counts[Transitions] > 0) {
    // The times come first in the block, ascending.
    const std::uint64_t last =
        bigEndian(bytes, second + HeaderSize + (counts[Transitions] - 1) * 8, 8);
    f.lastTransition = static_cast<std::int64_t>(last);  // two's complement
  }
  f.leapSeconds = counts[LeapSeconds] > 0;
  out = f;
  return true;
}

bool readTzifFooter(const std::string& path, TzifFooter& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return parseTzifFooter(bytes, out);
}

}  // namespace tavrel_almanac
