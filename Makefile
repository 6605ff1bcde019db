# Entry points for newcomers and CI. Every target installs what it needs.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

FUZZ_BUILD_DIR ?= build-fuzz
FUZZ_CXX ?= clang++-14
FUZZ_SECONDS ?= 120

.PHONY: all deps build run test fuzz clean

all: build

deps:
	@scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS) -- --no-print-directory

run: build
	@scripts/run-demo.sh $(BUILD_DIR)

test: build
	@scripts/with-xvfb.sh ctest --test-dir $(BUILD_DIR) --output-on-failure

# libFuzzer targets (clang, own build dir), each run for FUZZ_SECONDS; any finding fails.
fuzz:
	@scripts/install-deps.sh fuzz
	@cmake -S fuzz -B $(FUZZ_BUILD_DIR) -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) >/dev/null
	@cmake --build $(FUZZ_BUILD_DIR) -j $(JOBS) -- --no-print-directory
	@scripts/run-fuzz.sh $(FUZZ_BUILD_DIR) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD_DIR) $(FUZZ_BUILD_DIR)
