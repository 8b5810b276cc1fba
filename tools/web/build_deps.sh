#!/usr/bin/env bash
# Compiles Bullet and SQLite from their Debian sources (fetched by tools/setup_web.sh) with emcc into
# build-web/deps/{include,lib}. Each library is built once; a stamp names the source it came from.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
WEB="$ROOT/build-web"
SRC="$WEB/src"
DEPS="$WEB/deps"
JOBS="${JOBS:-4}"
# Debian's emscripten needs Debian's node modules; the machine's node may be another one.
export NODE_PATH=/usr/share/nodejs
mkdir -p "$DEPS/include" "$DEPS/lib" "$DEPS/host-include"

# Debian's header-only libraries, by themselves: the emscripten sysroot must not see the rest of /usr/include.
for h in glm nlohmann stb; do ln -sfn "/usr/include/$h" "$DEPS/host-include/$h"; done

one_dir() {  # the single unpacked folder matching a glob
  local found=("$SRC"/$1/)
  [ -d "${found[0]}" ] || { echo "build-deps: no $1 under $SRC (run tools/setup_web.sh)" >&2; exit 1; }
  basename "${found[0]}"
}

# Bullet: only the three libraries the engine links, single precision like Debian's desktop package.
bullet="$(one_dir 'bullet-*')"
if [ "$(cat "$DEPS/bullet.stamp" 2>/dev/null)" != "$bullet" ]; then
  echo "build-deps: compiling $bullet"
  rm -rf "$WEB/deps-build/bullet" && mkdir -p "$WEB/deps-build"
  emcmake cmake -S "$SRC/$bullet" -B "$WEB/deps-build/bullet" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$DEPS" -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF -DINSTALL_LIBS=ON \
    -DINSTALL_CMAKE_FILES=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF >"$WEB/deps-build/bullet.log" 2>&1 ||
    { tail -30 "$WEB/deps-build/bullet.log"; exit 1; }
  cmake --build "$WEB/deps-build/bullet" -j "$JOBS" --target BulletDynamics BulletCollision LinearMath \
    >>"$WEB/deps-build/bullet.log" 2>&1 || { tail -30 "$WEB/deps-build/bullet.log"; exit 1; }
  for lib in BulletDynamics BulletCollision LinearMath; do
    cp "$(find "$WEB/deps-build/bullet/src" -name "lib$lib.a" | head -1)" "$DEPS/lib/"
  done
  # Headers as Debian lays them out (include/bullet), so the engine's includes are the same on both builds.
  rm -rf "$DEPS/include/bullet"
  mkdir -p "$DEPS/include/bullet"
  (cd "$SRC/$bullet/src" && find . \( -name '*.h' -o -name '*.hpp' \) -exec cp --parents {} "$DEPS/include/bullet/" \;)
  echo "$bullet" >"$DEPS/bullet.stamp"
fi

# SQLite: the amalgamation is generated with the host's tools (tclsh), then compiled with emcc.
sqlite="$(one_dir 'sqlite3-*')"
if [ "$(cat "$DEPS/sqlite.stamp" 2>/dev/null)" != "$sqlite" ]; then
  echo "build-deps: compiling $sqlite"
  gen="$WEB/deps-build/sqlite"
  rm -rf "$gen" && mkdir -p "$gen"
  (cd "$gen" && "$SRC/$sqlite/configure" --disable-tcl >"$gen/configure.log" 2>&1 && make -j "$JOBS" sqlite3.c >"$gen/make.log" 2>&1) ||
    { tail -30 "$gen"/*.log; exit 1; }
  # No threads, no shared-library loading in a browser; the file system is emscripten's.
  emcc -O2 -c "$gen/sqlite3.c" -o "$gen/sqlite3.o" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_OMIT_DEPRECATED
  emar rcs "$DEPS/lib/libsqlite3.a" "$gen/sqlite3.o"
  cp "$gen/sqlite3.h" "$DEPS/include/"
  echo "$sqlite" >"$DEPS/sqlite.stamp"
fi
