// The routes of tavrel-serve on an HTTP server, with its limits and headers. It keeps no state
// between requests: any number of instances behind a load balancer answer alike.
#pragma once

#include "serve/compute_pool.h"

#include <chrono>

namespace httplib {
class Server;
}

namespace tavrel_serve {

struct ServeLimits {
  // A response not computed by then is answered 504.
  std::chrono::milliseconds deadline{10000};
  // A connection silent this long while sending its request, or not taking the response, is
  // closed (the HTTP library's read and write timeouts), seconds.
  int readWriteTimeout = 5;
  int keepAliveTimeout = 5;  // an idle kept-alive connection, seconds
};

// The feed's window around today on the zone's clock, in dates.
constexpr long FeedDaysBack = 7;
constexpr long FeedDaysAhead = 365;
// How long a client may keep the feed before asking again (Cache-Control: max-age), seconds.
constexpr int FeedMaxAge = 3600;

// Installs every route, the method check (405 for all but GET and HEAD), the JSON error bodies
// and the security headers. The pool computes the responses; both must outlive the server.
void installRoutes(httplib::Server& server, ComputePool& pool, const ServeLimits& limits);

}  // namespace tavrel_serve
