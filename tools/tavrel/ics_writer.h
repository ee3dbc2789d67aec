// The days as an iCalendar file (RFC 5545) to import into a calendar or subscribe to.
//
// Each sunrise and each sunset is an event of its own at that instant (no end: RFC 5545 reads a
// start without an end as a moment), marked free, so that a day view shows both at their places
// among the day's appointments and a reminder can be set on either; the summary carries the time
// and the description the day length and the library's own value. New and full Moons, from the
// library's moon age, are all-day events, as are the runs of polar days and nights.
//
// With --tz the times are in that zone (TZID, with a VTIMEZONE holding each change of its offset
// over the days asked for); otherwise in UTC. The file depends only on the days, the site and the
// zone: each event's UID is made from them, and DTSTAMP is SOURCE_DATE_EPOCH's instant when that
// is set, else 1970-01-01, so the same request gives the same bytes.
#pragma once

#include "tavrel/arguments.h"
#include "tavrel/text_writer.h"

namespace tavrel_cli {

bool printIcs(TextWriter& out, const Request& request);

}  // namespace tavrel_cli
