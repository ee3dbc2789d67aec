/*
 * Turns the places where a system names its zone into plain names, without checking that a
 * database knows them. Both the TZ reading and the walk along symbolic links cut paths down with
 * nameUnderZoneinfo, while on Windows the system is asked directly. Where no name is found, the
 * result is empty.
 */
#include "almanac/computer_zone.h"

#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#ifdef _WIN32
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace tavrel_almanac {
namespace {

// Links followed from /etc/localtime before giving up (a loop, or a chain no system makes).
constexpr int MaxLinks = 8;

}  // namespace

std::string nameUnderZoneinfo(const std::string& path) {
  const std::string folder = "zoneinfo/";
  const std::size_t at = path.rfind(folder);
  // The folder must be called exactly zoneinfo: "/opt/myzoneinfo/Asia/Tokyo" gives nothing, while
  // a path that starts with "zoneinfo/" is accepted.
  if (at == std::string::npos || (at > 0 && path[at - 1] != '/')) return "";
  std::string name = path.substr(at + folder.size());
  for (const std::string_view variant : {"posix/", "right/"}) {
    if (name.compare(0, variant.size(), variant) == 0) name.erase(0, variant.size());
  }
  return name;
}

std::string zoneNameInTz(const std::string& value) {
  const std::string file = !value.empty() && value[0] == ':' ? value.substr(1) : value;
  const std::string name = nameUnderZoneinfo(file);
  // Only an absolute path is shortened: ":/usr/share/zoneinfo/Asia/Tokyo" becomes Asia/Tokyo.
  return !file.empty() && file[0] == '/' && !name.empty() ? name : file;
}

std::vector<std::string> systemZoneNames(const std::string& localtime,
                                         const std::string& timezone) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code failed;
  fs::path link = localtime;
  for (int i = 0; i < MaxLinks && fs::is_symlink(link, failed); ++i) {
    const fs::path target = fs::read_symlink(link, failed);
    if (failed) break;
    // From /etc/localtime, "../usr/share/zoneinfo/Asia/Tokyo" becomes
    // /usr/share/zoneinfo/Asia/Tokyo; an absolute target replaces the parent folder altogether.
    link = (link.parent_path() / target).lexically_normal();  // a relative target: from the link
    const std::string name = nameUnderZoneinfo(link.generic_string());
    if (!name.empty()) {
      names.push_back(name);
      break;
    }
  }
  std::ifstream in(timezone);
  std::string word;
  if (in >> word) names.push_back(word);
  return names;
}

#ifdef _WIN32
std::string windowsZoneName() {
  DYNAMIC_TIME_ZONE_INFORMATION info{};
  if (GetDynamicTimeZoneInformation(&info) == TIME_ZONE_ID_INVALID) return "";
  std::string name;  // the registry's key names are ASCII
  for (const wchar_t* c = info.TimeZoneKeyName; *c != L'\0'; ++c) name += static_cast<char>(*c);
  return name;
}
#endif

}  // namespace tavrel_almanac
