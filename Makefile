# Entry points for newcomers and CI. Every target installs what it needs.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

# Benchmarks and the package come from an optimised build of their own.
RELEASE_DIR ?= build-release

.PHONY: all deps build run test release bench package package-check clean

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

release: deps
	@cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DVOKRA_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(RELEASE_DIR) -j $(JOBS) -- --no-print-directory

bench: release
	@$(RELEASE_DIR)/bench/vokra_bench $(BENCH_ARGS)

# A .deb in $(RELEASE_DIR); package-check installs it with apt, starts it, removes it.
package: release
	@cd $(RELEASE_DIR) && cpack -G DEB

package-check: package
	@scripts/check-package $(RELEASE_DIR)

clean:
	rm -rf $(BUILD_DIR) $(RELEASE_DIR)
