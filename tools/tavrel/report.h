// The report of a request: each format's writer for the library's days or the clock's dates.
#pragma once

#include "tavrel/arguments.h"
#include "tavrel/text_writer.h"

namespace tavrel_cli {

// Prints every day of the request; returns false if writing failed.
bool printReport(TextWriter& out, const Request& request);

}  // namespace tavrel_cli
