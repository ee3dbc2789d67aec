// Where a computer names the zone its clock is on, read as text before the time zone database
// is asked: the TZ environment variable's value, and on Linux the system's files.
#pragma once

#include <string>
#include <vector>

namespace tavrel_almanac {

// The part of a path after its last zoneinfo folder ("/usr/share/zoneinfo/Asia/Tokyo":
// Asia/Tokyo), without a "posix/" or "right/" folder (the same zones; "right/" counts leap
// seconds); empty for a path outside any zoneinfo folder.
std::string nameUnderZoneinfo(const std::string& path);

// A TZ value as a name to look up in the database: without the C library's leading ':' (which
// marks a file), and a path under a zoneinfo folder as its name there; the value itself else.
std::string zoneNameInTz(const std::string& value);

// The names the system gives its zone, best first: the zone under a zoneinfo folder that the
// link `localtime` (/etc/localtime) leads to, through links of links, then the first word of
// the file `timezone` (/etc/timezone). Empty when neither names one (no link, a copied file
// and no /etc/timezone): such a system keeps UTC.
std::vector<std::string> systemZoneNames(const std::string& localtime,
                                         const std::string& timezone);

#ifdef _WIN32
// Windows' own name of the zone its settings give ("W. Europe Standard Time"); empty if it
// gives none.
std::string windowsZoneName();
#endif

}  // namespace tavrel_almanac
