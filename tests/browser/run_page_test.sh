#!/bin/sh
# Installs puppeteer-core and ical.js from the lock file into OUTDIR (npm ci, from the npm
# registry or npm's cache, unless they are there at that version) and runs the page test there.
#   run_page_test.sh SERVER OUTDIR NPM NODE
set -eu
here=$(cd "$(dirname "$0")" && pwd)
server=$1 out=$2 npm=$3 node=$4
mkdir -p "$out"
if ! cmp -s "$here/package-lock.json" "$out/package-lock.json" || [ ! -d "$out/node_modules" ]; then
  cp "$here/package.json" "$here/package-lock.json" "$out/"
  (cd "$out" && PUPPETEER_SKIP_DOWNLOAD=1 "$npm" ci --no-audit --no-fund)
fi
# ES modules resolve their imports beside the script: it runs from OUTDIR.
cp "$here/page_test.mjs" "$out/"
exec "$node" "$out/page_test.mjs" "$server" "$out"
