# Entry points for newcomers and CI. Every target installs what it needs.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

ASAN_BUILD_DIR ?= build-asan
FUZZ_BUILD_DIR ?= build-fuzz
FUZZ_CXX ?= clang++-14
FUZZ_SECONDS ?= 120
# Benchmarks and the package come from an optimised build of their own.
RELEASE_DIR ?= build-release
# make release: what a release publishes.
DIST_DIR ?= dist
# The Windows program, cross-compiled with MinGW-w64 against a static wxMSW
# that windows/build-wxwidgets.sh builds once into ~/.cache/vokra-notice.
WINDOWS_BUILD_DIR ?= build-windows

.PHONY: all deps build build-asan run test check fuzz valgrind build-release build-release-configure bench package package-check \
        release reproducible-check pot languages windows test-windows clean

# Dates stored in the artefacts (archive members, the package's changelog,
# installer files) are the last commit's, so two builds of one commit agree.
ifndef SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH := $(shell build-aux/source-date-epoch)
endif
export SOURCE_DATE_EPOCH

all: build

deps:
	@scripts/install-deps.sh

build: deps
	@cmake -S . -B "$(BUILD_DIR)" -DCMAKE_BUILD_TYPE="$(BUILD_TYPE)" >/dev/null
	@cmake --build "$(BUILD_DIR)" -j $(JOBS) -- --no-print-directory

run: build
	@scripts/run-demo.sh "$(BUILD_DIR)"

# Everything (scripts/run-all-tests says what, in which order): the normal
# build's tests, the sanitizer build's (AddressSanitizer and
# UndefinedBehaviorSanitizer; tests/sanitizer/ holds its settings), the fuzz
# targets briefly, each make command of the README started, then the Windows
# build under wine; tests side by side, the Windows toolkit built meanwhile.
# Ends with a table of where the time went.
TEST_FUZZ_SECONDS ?= 5
test:
	@BUILD_DIR="$(BUILD_DIR)" ASAN_BUILD_DIR="$(ASAN_BUILD_DIR)" WINDOWS_BUILD_DIR="$(WINDOWS_BUILD_DIR)" \
	    JOBS="$(JOBS)" TEST_FUZZ_SECONDS="$(TEST_FUZZ_SECONDS)" scripts/run-all-tests

# The quick tier for every change: unit, in-process window and command-line
# tests of the normal build, side by side (each window test on a display of
# its own). Leaves out what make test adds: see README.
check: build
	@ctest --test-dir "$(BUILD_DIR)" -L '^check$$' -j $(JOBS) --output-on-failure

build-asan: deps
	@cmake -S . -B "$(ASAN_BUILD_DIR)" -DCMAKE_BUILD_TYPE=Debug -DVOKRA_SANITIZE=ON >/dev/null
	@cmake --build "$(ASAN_BUILD_DIR)" -j $(JOBS) -- --no-print-directory

# memcheck over the test programs that need no display (VALGRIND_PROGRAMS:
# some of them only, paths in the build folder).
VALGRIND_PROGRAMS ?=
valgrind: build
	@scripts/install-deps.sh valgrind
	@tests/run-valgrind.sh "$(BUILD_DIR)" $(VALGRIND_PROGRAMS)

# libFuzzer targets (clang, own build dir), each run for FUZZ_SECONDS; any finding fails.
fuzz:
	@scripts/install-deps.sh fuzz
	@cmake -S fuzz -B "$(FUZZ_BUILD_DIR)" -DCMAKE_CXX_COMPILER="$(FUZZ_CXX)" >/dev/null
	@cmake --build "$(FUZZ_BUILD_DIR)" -j $(JOBS) -- --no-print-directory
	@fuzz/run-fuzz.sh "$(FUZZ_BUILD_DIR)" "$(FUZZ_SECONDS)"

build-release: build-release-configure
	@cmake --build "$(RELEASE_DIR)" -j $(JOBS) -- --no-print-directory

# The first step alone: make test checks that it configures.
build-release-configure: deps
	@cmake -S . -B "$(RELEASE_DIR)" -DCMAKE_BUILD_TYPE=Release -DVOKRA_BUILD_TESTS=OFF >/dev/null

bench: build-release
	@"$(RELEASE_DIR)/bench/vokra_bench" $(BENCH_ARGS)

# The Debian source package (debian/) in $(RELEASE_DIR)/source/, and the .deb
# built from it alone in $(RELEASE_DIR) (deb/build-package); package-check
# installs the .deb with apt, starts it, removes it.
package: deps
	@JOBS="$(JOBS)" deb/build-package "$(RELEASE_DIR)"

package-check: package
	@release/check-package "$(RELEASE_DIR)"

# dist/: the .deb, the Windows installers (NSIS .exe per user, .msi per machine) and
# .zip, the source tarball, SHA256SUMS, and winget/ manifests of both installers
# (RELEASE_URL=https://.../ : where they will be downloaded from, for a release
# meant for publication; without it they say they are not for publication).
release: package windows
	@scripts/install-deps.sh release
	@release/make-release "$(RELEASE_DIR)" "$(WINDOWS_BUILD_DIR)" "$(DIST_DIR)"

# Builds every artefact twice, in two clones at different paths (one with a
# space), and says per artefact whether the two are identical.
reproducible-check:
	@scripts/install-deps.sh release windows
	@release/reproducible-check

# build-windows/vokra-notice.exe, the installers (NSIS, MSI) and the portable
# .zip. With SIGN_CERT and SIGN_KEY (a code-signing certificate and its key,
# PEM or DER) both programs, the uninstaller and the installers are signed;
# without, not.
SIGN_CERT ?=
SIGN_KEY ?=
# More settings for its configure (-DVOKRA_BUILD_TESTS=OFF: no test programs).
WINDOWS_CMAKE_ARGS ?=
windows:
	@scripts/install-deps.sh windows
	@prefix=$$(JOBS=$(JOBS) windows/build-wxwidgets.sh) && \
	    cmake -S . -B "$(WINDOWS_BUILD_DIR)" -DCMAKE_BUILD_TYPE=Release \
	          -DCMAKE_TOOLCHAIN_FILE="$(CURDIR)/windows/mingw-w64-x86_64.cmake" \
	          -DVOKRA_WX_PREFIX="$$prefix" \
	          -DVOKRA_SIGN_CERT:FILEPATH="$(SIGN_CERT)" -DVOKRA_SIGN_KEY:FILEPATH="$(SIGN_KEY)" \
	          $(WINDOWS_CMAKE_ARGS) >/dev/null
	@cmake --build "$(WINDOWS_BUILD_DIR)" -j $(JOBS) -- --no-print-directory

# The console tests as .exe files under wine, then the real program under wine
# with a window manager on a virtual display.
test-windows: windows
	@scripts/with-xvfb.sh ctest --test-dir "$(WINDOWS_BUILD_DIR)" --output-on-failure -j $(JOBS)

# Regenerates po/vokra-notice.pot from the sources and merges it into each po/<lang>.po.
pot:
	@po/update-pot.sh

# Every language's window, on a virtual display, in one picture: build/languages/contact-sheet.png
# (SHEET_LANGUAGES="de ja": those only.)
SHEET_LANGUAGES ?=
languages: build
	@SHEET_LANGUAGES="$(SHEET_LANGUAGES)" scripts/with-xvfb.sh po/language-contact-sheet.sh "$(BUILD_DIR)"

clean:
	rm -rf "$(BUILD_DIR)" "$(ASAN_BUILD_DIR)" "$(FUZZ_BUILD_DIR)" "$(RELEASE_DIR)" "$(WINDOWS_BUILD_DIR)" "$(DIST_DIR)"
