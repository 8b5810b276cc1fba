# The two commands of the README are `make play` and `make test`; both install what is missing first.
.PHONY: setup build play test asan-test format format-check bench fuzz soak clean web serve-web web-test web-bench \
        collector collector-stop analytics-report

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

# The browser tests follow the suite; WEB_TEST=off leaves them out (they build the web game first).
WEB_TEST ?= on

test: build
	@$(XRUN) ctest --preset default
	@$(if $(filter on,$(WEB_TEST)),$(MAKE) --no-print-directory web-test JOBS=$(JOBS))

# The C++ sources follow .clang-format (Debian's clang-format 14); format-check fails on any that do not.
format: setup
	@bash tools/format.sh

format-check: setup
	@bash tools/format.sh --check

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

# The game as a web page (build-web/site); serve-web serves it on WEB_HOST:WEB_PORT.
WEB_HOST ?= 127.0.0.1
WEB_PORT ?= 8080

web:
	@bash tools/setup_web.sh
	@JOBS=$(JOBS) bash tools/web/make_site.sh

serve-web: web
	@echo "web: http://$(WEB_HOST):$(WEB_PORT)/"
	@cd build-web/site && python3 -m http.server --bind $(WEB_HOST) $(WEB_PORT)

# The collector's browser test runs the desktop build's collector.
web-test: web build
	@bash tools/web/browser_test.sh

web-bench: web build
	@bash tools/web/bench_web.sh

# The studio's end of the analytics: ClickHouse (a private folder under build/collector) and the collector on
# 127.0.0.1:COLLECTOR_PORT; the report is the level funnel from what they hold (build/analytics-report).
COLLECTOR_PORT ?= 8090

collector: build
	@bash tools/collector/collector.sh start $(COLLECTOR_PORT)

collector-stop:
	@bash tools/collector/collector.sh stop

analytics-report: build
	@bash tools/collector/collector.sh report

clean:
	@rm -rf build build-debug build-asan build-fuzz
