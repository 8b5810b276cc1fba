#!/usr/bin/env bash
# Installs what the web build needs and fetches the sources of the libraries it compiles itself.
# Idempotent: a second run only checks. Runs as root on a fresh Debian (or with sudo).
#
# Bullet and SQLite have no WebAssembly builds in Debian, so the web build compiles their Debian source
# packages. apt reaches those only through deb-src lists, which the machine may not have: this script gives
# apt a private sources list and state folder under build-web/apt instead of changing the machine's set-up.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
WEB="$ROOT/build-web"
APT="$WEB/apt"
SRC="$WEB/src"

PACKAGES=(emscripten chromium dpkg-dev xz-utils python3 tcl build-essential cmake ninja-build nlohmann-json3-dev libglm-dev libstb-dev
          fonts-dejavu-core)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The browser-test driver comes from npm; any npm will do, Debian's when there is none.
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup-web: installing ${missing[*]}"
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The sources of Bullet and SQLite, fetched once.
fetch_source() {  # package, glob of its unpacked folder
  local pkg="$1" glob="$2"
  if compgen -G "$SRC/$glob/" >/dev/null; then return 0; fi
  if [ ! -f "$APT/updated" ]; then
    mkdir -p "$APT/sources.list.d" "$APT/state/lists/partial" "$APT/cache/archives/partial"
    # The machine's Debian lists, as source lists. deb822 files first, then one-line lists.
    : >"$APT/sources.list"
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      grep -q 'debian' "$f" || continue
      sed -E 's/^Types:.*/Types: deb-src/' "$f" >"$APT/sources.list.d/$(basename "$f")"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$f" ] || continue
      grep -E '^deb [^#]*debian' "$f" | sed -E 's/^deb /deb-src /' >>"$APT/sources.list" || true
    done
    apt-get "${APT_OPTS[@]}" update -qq
    touch "$APT/updated"
  fi
  mkdir -p "$SRC"
  echo "setup-web: fetching the source of $pkg"
  (cd "$SRC" && apt-get "${APT_OPTS[@]}" source -qq "$pkg")
}
APT_OPTS=(-o "Dir::Etc::SourceList=$APT/sources.list" -o "Dir::Etc::SourceParts=$APT/sources.list.d"
          -o "Dir::State=$APT/state" -o "Dir::Cache=$APT/cache" -o "Debug::NoLocking=1"
          -o "APT::Sandbox::User=root")  # the private folders belong to whoever runs this, not to _apt
fetch_source bullet 'bullet-*'
fetch_source sqlite3 'sqlite3-*'

# playwright-core drives the chromium installed above; it never downloads a browser of its own. The version
# is the one the browser tests were written against.
PLAYWRIGHT_VERSION=1.66.1
installed="$(node -p "require('$WEB/node/node_modules/playwright-core/package.json').version" 2>/dev/null || true)"
if [ "$installed" != "$PLAYWRIGHT_VERSION" ]; then
  echo "setup-web: installing playwright-core"
  mkdir -p "$WEB/node"
  (cd "$WEB/node" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --no-audit --no-fund --silent "playwright-core@$PLAYWRIGHT_VERSION" >/dev/null)
fi
