# drovik: the two commands of the README, and the developer's extras.
#   make run    installs what is missing, builds, opens the viewer on examples/
#   make test   installs, builds, runs every test (plain, under sanitizers, fuzzed)
#   make fuzz SECONDS=600   fuzzes loading, and loading with drawing, on every core for as long as asked
#   make bench  measures loading, drawing and dumping on large real files
#   make install [PREFIX=/usr/local] [DESTDIR=]   installs the program, its manual and docs
#   make package   builds a Debian package of the same files in build/

JOBS    ?= $(shell nproc)
SECONDS ?= 60
CMAKE_FLAGS ?=
PREFIX  ?= /usr/local

.PHONY: all deps build run test test-plain test-sanitize fuzz bench install package clean

all: build

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null
	@cmake --build build -j $(JOBS)

run: build
	./build/drovik examples/*.cmp

test: test-plain test-sanitize fuzz

test-plain: build
	cd build && ctest --output-on-failure -j $(JOBS)

test-sanitize: deps
	@cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
	  -DDROVIK_SANITIZE=ON >/dev/null
	@cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && ctest --output-on-failure -j $(JOBS)

fuzz: deps
	@cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DDROVIK_FUZZ=ON >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target fuzz_read fuzz_draw
	scripts/run-fuzz build-fuzz $(SECONDS) $(JOBS)

bench: build
	scripts/run-bench

install: build
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)"

package: build
	cd build && cpack

clean:
	rm -rf build build-sanitize build-fuzz
