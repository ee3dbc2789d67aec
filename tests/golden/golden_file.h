// The golden file: one line per query with its inputs and the exact outputs the library gives,
// every double as the 16 hexadecimal digits of its bits. Read by the Linux tests, the Windows
// test host and the binding tests; written by make_golden.
//
// An output or time marked "*" is unpinned: an unsettled search leaves it, so it depends on the
// last bits of the processor's sine and arc tangent. It must still be written, and be the same
// in every build on one processor (the Windows host compares it with the Linux build's), but the
// file does not fix it. A time marked "-" was not reached or ended in a fault.
#pragma once

#include "day_cases.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

constexpr const char* GoldenColumns =
    "name date longitude latitude result moonAge sunrise sunset sunrisePasses sunriseHours "
    "sunsetPasses sunsetHours";

struct GoldenValue {
  enum State { Pinned, Unpinned, Absent };
  std::uint64_t bits;
  State state;
  bool pinned() const { return state == Pinned; }
};

struct GoldenEntry {
  std::string name;
  double date, longitude, latitude;
  int result;
  GoldenValue outputs[3];  // moon age, sunrise, sunset, as stored (or kept) by the call
  int passes[2];           // sunrise and sunset searches
  GoldenValue hours[2];    // their unrounded times in hours
};

inline double doubleOfBits(std::uint64_t b) {
  double v;
  std::memcpy(&v, &b, sizeof v);
  return v;
}

// The processor this runs on, as the file records the one it was made on.
inline std::string processorName() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  }
  return "unknown";
}

inline std::string hexOf(std::uint64_t bits) {
  char buf[20];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(bits));
  return buf;
}

inline std::string formatGoldenEntry(const GoldenEntry& g) {
  auto text = [](const GoldenValue& v) {
    return v.state == GoldenValue::Pinned ? hexOf(v.bits)
                                          : std::string(v.state == GoldenValue::Unpinned ? "*" : "-");
  };
  std::string s = g.name + " " + hexOf(bitsOf(g.date)) + " " +
                  hexOf(bitsOf(g.longitude)) + " " + hexOf(bitsOf(g.latitude)) + " " +
                  std::to_string(g.result);
  for (const GoldenValue& v : g.outputs) s += " " + text(v);
  for (int k = 0; k < 2; ++k) s += " " + std::to_string(g.passes[k]) + " " + text(g.hours[k]);
  return s;
}

namespace golden_detail {

inline bool nextToken(const char*& p, std::string& token) {
  while (*p == ' ' || *p == '\t') ++p;
  const char* start = p;
  while (*p != '\0' && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') ++p;
  token.assign(start, p);
  return !token.empty();
}

inline bool parseHex(const std::string& t, std::uint64_t& bits) {
  if (t.size() != 16) return false;
  char* end = nullptr;
  bits = std::strtoull(t.c_str(), &end, 16);
  return *end == '\0';
}

inline bool parseValue(const std::string& t, GoldenValue& v) {
  v.bits = 0;
  v.state = t == "*" ? GoldenValue::Unpinned : t == "-" ? GoldenValue::Absent : GoldenValue::Pinned;
  return v.state != GoldenValue::Pinned || parseHex(t, v.bits);
}

inline bool parseInt(const std::string& t, int& v) {
  char* end = nullptr;
  v = static_cast<int>(std::strtol(t.c_str(), &end, 10));
  return !t.empty() && *end == '\0';
}

}  // namespace golden_detail

inline bool parseGoldenLine(const char* line, GoldenEntry& g) {
  using namespace golden_detail;
  const char* p = line;
  std::string t;
  std::uint64_t b;
  if (!nextToken(p, g.name)) return false;
  double* inputs[3] = {&g.date, &g.longitude, &g.latitude};
  for (double* in : inputs) {
    if (!nextToken(p, t) || !parseHex(t, b)) return false;
    *in = doubleOfBits(b);
  }
  if (!nextToken(p, t) || !parseInt(t, g.result)) return false;
  for (GoldenValue& v : g.outputs) {
    if (!nextToken(p, t) || !parseValue(t, v)) return false;
  }
  for (int k = 0; k < 2; ++k) {
    if (!nextToken(p, t) || !parseInt(t, g.passes[k])) return false;
    if (!nextToken(p, t) || !parseValue(t, g.hours[k])) return false;
  }
  return !nextToken(p, t);
}

// Reads every entry and the processor named in the header; false if the file is missing or a
// line does not parse.
inline bool readGoldenFile(const char* path, std::vector<GoldenEntry>& entries,
                           std::string& processor) {
  std::FILE* f = std::fopen(path, "r");
  if (f == nullptr) return false;
  char line[512];
  bool ok = true;
  const char* const madeBy = "# Made by tests/golden/make_golden on: ";
  while (ok && std::fgets(line, sizeof line, f) != nullptr) {
    if (line[0] == '#') {
      if (std::strncmp(line, madeBy, std::strlen(madeBy)) == 0) {
        processor = line + std::strlen(madeBy);
        while (!processor.empty() && (processor.back() == '\n' || processor.back() == '\r')) {
          processor.pop_back();
        }
      }
      continue;
    }
    GoldenEntry g;
    ok = parseGoldenLine(line, g);
    if (ok) entries.push_back(g);
  }
  std::fclose(f);
  return ok && !entries.empty();
}
