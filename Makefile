# The two commands of the README are `make play` and `make test`; both install what is missing first.
.PHONY: setup build play test asan-test bench fuzz soak clean

JOBS ?= $(shell nproc)

setup:
	@bash tools/setup.sh

build: setup
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS)

play: build
	@bash tools/play.sh

# Rendering tests need a display: without one the suite runs under a virtual X server.
XRUN := $(if $(DISPLAY),,xvfb-run -a -s "-screen 0 1280x1024x24")

test: build
	@$(XRUN) ctest --preset default

asan-test: setup
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@$(XRUN) ctest --preset asan

# The windowed frames are measured at a phone's 1080 x 1920, so the virtual screen must hold that window.
BENCH_XRUN := $(if $(DISPLAY),,xvfb-run -a -s "-screen 0 1200x2000x24")

bench: build
	@$(BENCH_XRUN) bash tools/bench.sh

fuzz: setup
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@bash tools/fuzz.sh

soak: setup
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@bash tools/soak.sh

clean:
	@rm -rf build build-debug build-asan build-fuzz
