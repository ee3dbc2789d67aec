// The days as JSON: the clock's dates (printLocalJson) or the library's own days.
#pragma once

#include "tavrel/arguments.h"
#include "tavrel/text_writer.h"

namespace tavrel_cli {

bool printLocalJson(TextWriter& out, const Request& request);
bool printLibraryDaysJson(TextWriter& out, const Request& request);

}  // namespace tavrel_cli
