// tavrel-serve: the almanac of `tavrel` over HTTP/1.1 (see the README's section).
#include "serve/compute_pool.h"
#include "serve/server.h"

#include <httplib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

constexpr int ExitUsage = 2;
const char* const DefaultListen = "127.0.0.1:8080";
// Jobs that may wait for a computing thread, per thread, before a request is refused (503).
constexpr unsigned QueuedPerThread = 4;

const char* const Usage =
    "Usage: tavrel-serve [--listen ADDRESS:PORT]\n"
    "The almanac of tavrel over HTTP/1.1: /api/v1/days (the tool's JSON), /json, /feed.ics and\n"
    "a page for a place at /.\n"
    "\n"
    "  --listen ADDRESS:PORT  where to accept connections (default 127.0.0.1:8080; [::1]:8080\n"
    "                         for IPv6; port 0 takes a free one, printed on start)\n"
    "  -h, --help             this text\n"
    "  -V, --version          the version\n";

// "127.0.0.1:8080", "[::1]:8080", "0.0.0.0:80".
bool parseListen(const std::string& text, std::string& host, int& port) {
  // The last colon starts the port, so the colons of a bracketed IPv6 address stay with the host:
  // "[::1]:8080" splits into "[::1]" and "8080".
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
  host = text.substr(0, colon);
  if (host.front() == '[') {
    // At least one character must stand between the brackets, so "[" and "[]" are refused.
    if (host.back() != ']' || host.size() < 3) return false;
    host = host.substr(1, host.size() - 2);
  }
  const std::string digits = text.substr(colon + 1);
  // Five digits at most keep atoi within an int; "99999" passes here and is refused by the
  // comparison with 65535 below.
  if (digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  port = std::atoi(digits.c_str());
  return port <= 65535;
}

}  // namespace

int main(int argc, char** argv) {
  std::string listen = DefaultListen;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(Usage, stdout);
      return 0;
    } else if (a == "--version" || a == "-V") {
      std::printf("tavrel-serve %s\n", TAVREL_VERSION);
      // As the last argument, with no value after it, --listen falls through to the
      // unknown-argument message.
      return 0;
    } else if (a == "--listen" && i + 1 < argc) {
      listen = argv[++i];
    } else if (a.rfind("--listen=", 0) == 0) {
      listen = a.substr(9);
    } else {
      std::fprintf(stderr, "tavrel-serve: unknown argument '%s'\n%s", a.c_str(), Usage);
      return ExitUsage;
    }
  }
  std::string host;
  int port;
  if (!parseListen(listen, host, port)) {
    std::fprintf(stderr, "tavrel-serve: bad --listen '%s': expected ADDRESS:PORT\n", listen.c_str());
    return ExitUsage;
  }

  // One thread a core for the connections, and as many for the computing.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  // With 8 cores this makes 8 computing threads and room for 32 waiting jobs. The pool is declared
  // before the server and so destroyed after it: the routes hold a reference to it.
  tavrel_serve::ComputePool pool(cores, cores * QueuedPerThread);
  httplib::Server server;
  // The server takes ownership of the queue made here.
  server.new_task_queue = [cores] { return new httplib::ThreadPool(cores); };
  tavrel_serve::installRoutes(server, pool, tavrel_serve::ServeLimits{});
  // From here on port 0 means that binding failed: both branches turn their failure into 0, and a
  // success leaves the real port for the message.
  if (port == 0) {
    port = server.bind_to_any_port(host);
    if (port < 0) port = 0;
  } else if (!server.bind_to_port(host, port)) {
    port = 0;
  }
  if (port == 0) {
    std::fprintf(stderr, "tavrel-serve: cannot listen on %s\n", listen.c_str());
    return 1;
  }
  // parseListen took the brackets off, so a colon in the host marks IPv6, and the URL needs the
  // brackets back.
  const bool v6 = host.find(':') != std::string::npos;
  std::printf("tavrel-serve: listening on http://%s%s%s:%d/\n", v6 ? "[" : "", host.c_str(),
              v6 ? "]" : "", port);
  // Output to a pipe is buffered and the next call blocks while the server runs, so without the
  // flush a reader would not learn the chosen port.
  std::fflush(stdout);
  return server.listen_after_bind() ? 0 : 1;
}
