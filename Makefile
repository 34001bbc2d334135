# Two commands set everything up on a fresh Debian machine:
#   make run   - install what is missing, build the program (not the tests and tools), start it
#   make test  - install what is missing, build, run every test: the suite in build/, the
#                suite again under AddressSanitizer + UndefinedBehaviorSanitizer in
#                build-sanitize/, then each fuzz target for FUZZ_SECONDS in build-fuzz/
# Also: make bench (benchmarks, figures against their goals), make install (PREFIX, DESTDIR),
#       make test-sanitize / make test-fuzz (one stage alone; FUZZ_SECONDS=600 for a long run).
BUILD        ?= build
SANITIZE     ?= $(BUILD)-sanitize
FUZZ         ?= $(BUILD)-fuzz
JOBS         ?= $(shell nproc)
FUZZ_SECONDS ?= 30
PREFIX       ?= /usr/local
MAKEFLAGS    += --no-print-directory
CLANGXX      ?= $(shell command -v clang++ || echo clang++)

.PHONY: all deps configure build run test test-sanitize test-fuzz bench install clean

all: build

deps:
	@./scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Only the program and what it links: the tests, tools and icons wait for make test / build.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target pelorand
	./$(BUILD)/pelorand

# gcc's sanitizers, -O1: fast enough to build and run, and the reports keep their lines.
define sanitize_stage
	@cmake -S . -B $(SANITIZE) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
	  -DPELORAND_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZE) -j $(JOBS)
	@./scripts/run-tests.sh --sanitize $(SANITIZE)
endef

# libFuzzer needs clang; only the fuzz targets and what they link are built.
define fuzz_stage
	@cmake -S . -B $(FUZZ) -DCMAKE_CXX_COMPILER=$(CLANGXX) -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DPELORAND_SANITIZE=ON -DPELORAND_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ) -j $(JOBS) --target fuzz_settings_file fuzz_colour_text
	@./scripts/run-tests.sh --fuzz $(FUZZ) $(FUZZ_SECONDS)
endef

test: build
	@./scripts/run-tests.sh $(BUILD)
	$(sanitize_stage)
	$(fuzz_stage)

test-sanitize: deps
	$(sanitize_stage)

test-fuzz: deps
	$(fuzz_stage)

bench: deps
	@cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DPELORAND_BENCH=ON -DPELORAND_TESTS=OFF >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS)
	@./scripts/run-bench.sh $(BUILD)-bench

install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(BUILD)-*
