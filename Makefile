# The two entry points of the README: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all setup configure build run test bench package install fuzz sanitize clean

all: build

setup:
	@./tools/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Only what it starts: the program, the table tool and the shipped table (no tests, no benchmarks).
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target kavelor kavelor-db kavelor_data
	@./tools/run.sh $(BUILD)

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/*/bench_*; do if [ -x "$$b" ]; then echo "== $$b"; "$$b" || exit 1; fi; done

# The Debian package kavelor_2.1-<n>_<arch>.deb, in the build folder.
package: build
	@cmake --build $(BUILD) --target package

# Installs under /usr/local (PREFIX=... for another prefix; DESTDIR=... to stage the tree).
PREFIX ?= /usr/local
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

# The libFuzzer targets (clang), each run FUZZ_SECONDS on its corpus; crashes in build-fuzz/crashes.
FUZZ_SECONDS ?= 60
fuzz: setup
	@JOBS=$(JOBS) ./tests/fuzz/run.sh build-fuzz $(FUZZ_SECONDS)

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: setup
	@cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVELOR_SANITIZE=ON >/dev/null
	@cmake --build build-sanitize -j $(JOBS)
	@cd build-sanitize && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) build-fuzz build-sanitize
