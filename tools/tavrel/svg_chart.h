// A chart of the requested days as SVG: time of day against date, the daylight band between
// sunrise and sunset, polar days and nights shaded, new and full Moons marked.
#pragma once

#include "tavrel/arguments.h"
#include "tavrel/text_writer.h"

namespace tavrel_cli {

// Each plotted sunrise and sunset is a <circle class="sunrise"> or "sunset" carrying the day
// (data-date) and the library's value (data-raw); its cy is the time on the chart's clock, on
// the scale the plot group gives (data-y0 at 00:00, data-y24 at 24:00).
bool printSvgChart(TextWriter& out, const Request& request);

}  // namespace tavrel_cli
