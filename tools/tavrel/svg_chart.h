// A chart of the requested days as SVG: time of day against date, the daylight band between
// sunrise and sunset, polar days and nights shaded, new and full Moons marked.
#pragma once

#include "tavrel/arguments.h"
#include "tavrel/text_writer.h"

namespace tavrel_cli {

// Each plotted sunrise and sunset is a <circle class="sunrise"> or "sunset" carrying its column's
// day (data-date; on local dates also data-library-day, the library's day that gave it) and the
// library's value (data-raw), or data-source="model" for a time from the solar model; its cy is the time on the chart's clock, on the scale the plot
// group gives (data-y0 at 00:00, data-y24 at 24:00). Each change of a zone's offset is a
// <line class="offset-change"> with the date and the new offset in minutes (data-offset).
bool printSvgChart(TextWriter& out, const Request& request);


}  // namespace tavrel_cli
