#!/bin/sh
# tavrel-serve under load, with Debian's wrk: requests per second and latency (p50, p99) for one
# day of /json and for a month's page, then a minute of mixed load with the server's resident
# memory sampled every 5 s (it should stay flat). Not a test: figures for the README.
#   bench/serve_bench.sh build/tools/tavrel-serve [SECONDS] [CONNECTIONS]
set -eu
server=$1 seconds=${2:-20} connections=${3:-$(nproc)}
threads=$(( connections < 8 ? connections : 8 ))
out=$(mktemp)
"$server" --listen 127.0.0.1:0 > "$out" &
pid=$!
trap 'kill $pid 2>/dev/null; rm -f "$out" "$out.wrk"' EXIT
while ! grep -q listening "$out"; do sleep 0.1; done
base=$(sed -n 's/.*listening on \(http:[^ ]*[0-9]\)\/$/\1/p' "$out")
rss() { awk '/VmRSS/ { print $2 " kB" }' "/proc/$pid/status"; }
# wrk's figures, and its error lines (none: "errors: none").
figures() {
  grep -E 'Requests/sec|  50%|  99%|requests in' "$1"
  grep -E 'Non-2xx|Socket errors' "$1" || echo "errors: none"
}

json="$base/json?lat=51.5072&lng=-0.1276&date=2021-03-28&tzid=Europe/London"
page="$base/?tz=Europe/London&from=2021-03-01&to=2021-03-31"
echo "== $(nproc) cores, $connections connections, $threads wrk threads"
for url in "$json" "$page"; do
  echo "== $url, ${seconds} s"
  wrk -t "$threads" -c "$connections" -d "${seconds}s" --latency "$url" > "$out.wrk"
  figures "$out.wrk"
  echo "RSS after: $(rss)"
done

echo "== a minute of another month's page (Tokyo, astronomical twilight), RSS every 5 s"
echo "RSS before: $(rss)"
wrk -t "$threads" -c "$connections" -d 60s --latency "$base/?lat=35.6895&lon=139.6917&tz=Asia/Tokyo&from=2024-01-01&to=2024-01-31&twilight=astronomical" > "$out.wrk" &
wrkpid=$!
i=0
while [ $i -lt 12 ]; do sleep 5; i=$((i + 1)); echo "  ${i}x5 s: $(rss)"; done
wait $wrkpid
figures "$out.wrk"
rm -f "$out.wrk"
