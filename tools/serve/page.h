// GET /: the page of a place, in plain HTML that works without JavaScript: a form (coordinates,
// or a zone whose place is taken), the dates' table with the twilight and the Moon, the chart
// inline, and links to the same dates as CSV, JSON, SVG and a feed to subscribe to.
#pragma once

#include "serve/query.h"

#include <string>

namespace tavrel_serve {

struct Page {
  std::string html;
  // The chart's own style sheet, inline in the page: its SHA-256 for the page's
  // Content-Security-Policy (style-src 'sha256-...'), base64; empty without a chart.
  std::string chartStyle;
};

// The page of a query parseDaysQuery accepted; `host` (the request's Host, checked) makes the
// webcal:// link, none when empty. Throws std::runtime_error if the almanac refuses.
Page pageOf(const DaysQuery& q, const std::string& host);

// The page of a refused query: the form with the parameters as given and the sentence.
std::string refusedPage(const Parameters& query, const QueryError& error);

// A query string of the query's parameters (each percent-encoded), for links.
std::string queryString(const DaysQuery& q, bool withDates);

// Text for HTML content or a quoted attribute.
std::string escapeHtml(const std::string& s);

// A Host header that is a host name, an IPv4 or a bracketed IPv6 address, with an optional
// port; anything else is not put in a link.
bool plausibleHost(const std::string& host);

}  // namespace tavrel_serve
