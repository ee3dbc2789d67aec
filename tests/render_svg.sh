#!/bin/sh
# Usage: render_svg.sh TAVREL OUTDIR: a year's chart at Tokyo and at Tromsø renders to PNG with
# librsvg, as a browser would show it.
set -eu
mkdir -p "$2"
"$1" 2020 --lon 139.6917 --lat 35.6895 --svg > "$2/tokyo-2020.svg"
"$1" 2020 --lon 18.9553 --lat 69.6492 --utc-offset +01:00 --svg > "$2/tromso-2020.svg"
for chart in tokyo-2020 tromso-2020; do
  rsvg-convert "$2/$chart.svg" -o "$2/$chart.png"
  file "$2/$chart.png" | grep -q 'PNG image data, 1200 x 720' || { file "$2/$chart.png"; exit 1; }
done
echo "rendered: $2/tokyo-2020.png $2/tromso-2020.png"
