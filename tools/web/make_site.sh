#!/usr/bin/env bash
# Builds the web game and lays out its static site in build-web/site: the page, the script, the module,
# the packed assets, the manifest with its icons and the service worker.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
WEB="$ROOT/build-web"
SITE="$WEB/site"
JOBS="${JOBS:-4}"
export NODE_PATH=/usr/share/nodejs

bash "$ROOT/tools/web/build_deps.sh"
cmake --preset web >/dev/null
cmake --build --preset web -j "$JOBS"

mkdir -p "$SITE"
cp "$WEB/cmake/stickrail.js" "$WEB/cmake/stickrail.wasm" "$WEB/cmake/stickrail.data" "$SITE/"
cp "$ROOT/web/index.html" "$ROOT/web/manifest.webmanifest" "$SITE/"
# Where the page's game sends its analytics events: STICKRAIL_COLLECTOR_URL, or nowhere (then the build's own
# setting, if any). A file of the site, so that a studio can point a deployed site elsewhere without a build.
python3 -c 'import json, sys; print(json.dumps({"collector": sys.argv[1]}))' "${STICKRAIL_COLLECTOR_URL:-}" \
  >"$SITE/analytics.json"
python3 "$ROOT/tools/web/make_icons.py" "$SITE"
# The worker's cache is named after the build, so a new build is fetched whole and the old one dropped.
build="$(cat "$SITE"/stickrail.{js,wasm,data} "$ROOT/web/index.html" "$SITE/analytics.json" | sha256sum | cut -c1-12)"
sed "s/@BUILD@/$build/" "$ROOT/web/sw.js" >"$SITE/sw.js"
# What a phone downloads to play, compressed as a web server sends it.
size="$(cd "$SITE" && cat index.html stickrail.js stickrail.wasm stickrail.data | gzip -9 | wc -c)"
echo "web: site in $SITE (build $build, $((size / 1024)) KiB to download with gzip)"
