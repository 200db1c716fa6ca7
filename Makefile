# Front door of the build: `make run` and `make test` do all set-up on a fresh Debian 12 machine.
JOBS ?= $(shell nproc)

.PHONY: all deps dev release run test bench clean

all: release

deps:
	@scripts/deps build

dev: deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)

release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

run: release
	build/release/xk -nw examples/hello.xk && echo "xk opened examples/hello.xk and ended cleanly"

test: dev
	ctest --preset dev -j $(JOBS)

bench:
	@scripts/deps bench
	cmake --preset release -DXK_BENCH=ON
	cmake --build --preset release -j $(JOBS) --target xk_bench
	build/release/xk_bench

clean:
	rm -rf build
