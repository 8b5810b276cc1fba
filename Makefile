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

test: build
	@ctest --preset default

asan-test: setup
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan

bench: build
	@bash tools/bench.sh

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
