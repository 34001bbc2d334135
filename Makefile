# Two commands set everything up on a fresh Debian machine:
#   make run   - install what is missing, build, start the program
#   make test  - install what is missing, build, run every test
BUILD   ?= build
JOBS    ?= $(shell nproc)

.PHONY: all deps build run test bench clean

all: build

deps:
	@./scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/pelorand

test: build
	@./scripts/run-tests.sh $(BUILD)

bench: deps
	@cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DPELORAND_BENCH=ON -DPELORAND_TESTS=OFF >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS)
	@./scripts/run-bench.sh $(BUILD)-bench

clean:
	rm -rf $(BUILD) $(BUILD)-*
