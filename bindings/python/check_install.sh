#!/bin/sh
# Usage: check_install.sh BINDING-DIR WORK-DIR LIBRARY: `pip install --no-build-isolation` of the
# binding into a fresh virtual environment (with Debian's setuptools), then one day through it.
set -eu
src=$(cd "$1" && pwd)
work=$2
rm -rf "$work" && mkdir -p "$work"
cp -r "$src" "$work/source"  # the build writes beside the sources: not into the repository
/usr/bin/python3 -m venv --system-site-packages "$work/venv"
"$work/venv/bin/pip" install -q --no-build-isolation --no-index --no-deps "$work/source"
cd "$work"
TAVREL32_LIBRARY=$3 "$work/venv/bin/python" -c '
import datetime, tavrel32
d = tavrel32.day(datetime.date(2020, 6, 21), 139.6917, 35.6895)
assert (d.moon_age, d.sunrise.strftime("%H:%M"), d.sunset.strftime("%H:%M")) == (0.3, "04:26", "19:00"), d
assert "site-packages" in tavrel32.__file__, tavrel32.__file__
print("installed with pip:", tavrel32.__file__)'
