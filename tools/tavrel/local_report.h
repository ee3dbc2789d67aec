// The table and CSV of the dates of a clock (local dates).
#pragma once

#include "tavrel/arguments.h"
#include "tavrel/text_writer.h"

namespace tavrel_cli {

// The table and CSV of local dates (a zone or an offset asked for).
bool printLocalTable(TextWriter& out, const Request& request);
bool printLocalCsv(TextWriter& out, const Request& request);

}  // namespace tavrel_cli
