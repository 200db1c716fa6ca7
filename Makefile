# Front door of the build: `make run` and `make test` do all set-up on a fresh Debian 12 machine.
JOBS ?= $(shell nproc)

.PHONY: all deps dev release run test bench fuzz format format-check clean

all: release

deps:
	@scripts/deps build

dev: deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)

release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

# The example stack opens in a window when a display is there, headless otherwise.
run: release
	@if [ -n "$$DISPLAY" ]; then build/release/xk examples/hello.xk; else build/release/xk -nw examples/hello.xk; fi

test: dev
	ctest --preset dev -j $(JOBS)

bench:
	@scripts/deps bench
	cmake --preset release -DXK_BENCH=ON
	cmake --build --preset release -j $(JOBS) --target xk_bench
	build/release/xk_bench

# Builds the libFuzzer targets with clang and runs each for FUZZ_SECONDS on its seed corpus
# (tests/fixtures/<target name without _fuzz>, e.g. stacks_fuzz seeds from tests/fixtures/stacks, or for
# a picture reader tests/fixtures/images/<kind>, e.g. bmp_reader_fuzz from tests/fixtures/images/bmp);
# findings land in build/fuzz/findings/. FUZZ_JOBS above 1 runs each target in that many
# processes at once (libFuzzer's fork mode); FUZZ_TARGETS names the targets to run (without
# _fuzz), all of them when empty.
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 1
FUZZ_TARGETS ?=
fuzz:
	@scripts/deps fuzz
	CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DXK_FUZZ=ON
	cmake --build build/fuzz -j $(JOBS)
	mkdir -p build/fuzz/findings
	for target in $(if $(FUZZ_TARGETS),$(FUZZ_TARGETS:%=build/fuzz/%_fuzz),build/fuzz/*_fuzz); do \
	  name=$$(basename $$target _fuzz); mkdir -p build/fuzz/corpus/$$name; \
	  seeds=tests/fixtures/$$name; [ -d $$seeds ] || seeds=tests/fixtures/images/$${name%%_*}; \
	  $$target -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=build/fuzz/findings/ \
	    $$([ $(FUZZ_JOBS) -gt 1 ] && echo -fork=$(FUZZ_JOBS)) \
	    build/fuzz/corpus/$$name $$seeds || exit 1; \
	done

# The C++ sources in the one style of .clang-format: `make format` rewrites them, `make format-check`
# fails on any file that differs (so does the format/check test of `make test`).
FORMAT_FILES = $(shell git ls-files --cached --others --exclude-standard '*.cpp' '*.h')
format: deps
	clang-format -i $(FORMAT_FILES)

format-check: deps
	cmake -DSOURCE_DIR=$(CURDIR) -P cmake/CheckFormat.cmake

clean:
	rm -rf build
