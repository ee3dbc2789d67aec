#!/bin/sh
# Usage: render_svg.sh TAVREL OUTDIR: a year's chart at Tokyo and at Tromsø renders to PNG with
# librsvg and, where Chromium is installed, in a browser; both show the chart's shapes where it
# puts them.
set -eu
mkdir -p "$2"
out=$(cd "$2" && pwd)
"$1" 2020 --lon 139.6917 --lat 35.6895 --utc-offset +09:00 --library-days --svg > "$out/tokyo-2020.svg"
"$1" 2020 --lon 18.9553 --lat 69.6492 --utc-offset +01:00 --svg > "$out/tromso-2020.svg"
browser=$(command -v chromium || true)
for chart in tokyo-2020 tromso-2020; do
  rsvg-convert "$out/$chart.svg" -o "$out/$chart.png"
  file "$out/$chart.png" | grep -q 'PNG image data, 1200 x 720' || { file "$out/$chart.png"; exit 1; }
  renders="$out/$chart.png"
  if [ -n "$browser" ]; then
    # Chromium refuses to start as root inside its sandbox; users are not root.
    sandbox=""
    [ "$(id -u)" -eq 0 ] && sandbox="--no-sandbox"
    rm -rf "$out/profile"
    timeout 120 "$browser" --headless --disable-gpu --disable-quic --no-first-run \
      --disable-background-networking --disable-component-update --disable-sync \
      --user-data-dir="$out/profile" $sandbox --hide-scrollbars --window-size=1200,720 \
      --screenshot="$out/$chart-browser.png" "file://$out/$chart.svg" > /dev/null 2>&1
    renders="$renders $out/$chart-browser.png"
  fi
  # shellcheck disable=SC2086
  /usr/bin/python3 "$(dirname "$0")/check_chart_render.py" "$out/$chart.svg" $renders
done
[ -n "$browser" ] || echo "chromium not installed: rendered with librsvg only"
