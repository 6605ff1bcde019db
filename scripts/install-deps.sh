#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and `make run` need.
# Quiet and quick when everything is already there.
set -euo pipefail

# Usage: install-deps.sh [GROUP|PACKAGE]...
# Groups add what one of the extra make targets needs on top of the base list.
fuzz_packages=(clang-14 libclang-rt-14-dev llvm-14)   # make fuzz: libFuzzer, its sanitizers, symbolizer
valgrind_packages=(valgrind)                          # make valgrind
# make windows / test-windows: MinGW-w64, zlib for it, wine to run the tests, NSIS for
# the installer, a window manager for wine's boxes, msgfmt for the toolkit's catalogues.
# osslsigncode (and openssl for the test's own certificate) for the optional signing.
# wixl builds the MSI; msitools (msiinfo, msibuild) finishes and reads it; python3-yaml
# reads the winget manifests back in their test, python3-jsonschema checks them against
# winget's manifest schemas.
windows_packages=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine nsis openbox gettext osslsigncode openssl
                  wixl msitools python3-yaml python3-jsonschema)
# What windows/build-wxwidgets.sh needs alone (make test starts it early, in the background).
toolkit_packages=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev gettext)
measure_packages=(netcat-openbsd socat xxd bc libxtst-dev) # bench/probes/measure-send, measure-window-send: the yardsticks
release_packages=(git)                                # make release, reproducible-check: the source tarball, the clones

packages=(
    build-essential cmake pkg-config
    libwxgtk3.2-dev libgtk-3-dev
    libgtest-dev googletest libbenchmark-dev
    xvfb xdotool x11-utils imagemagick python3 fonts-dejavu-core
    at-spi2-core python3-pyatspi dbus-daemon
    gir1.2-pango-1.0 weston
    nftables           # the faults on the link between two network namespaces
    iproute2 util-linux
    locales tzdata     # the tests' own locales (localedef's sources), a far time zone
    libx11-dev
    desktop-file-utils groff-base
    gettext appstream wx3.2-i18n fonts-wqy-microhei
    dpkg-dev file lintian
    debhelper autopkgtest xauth man-db
)
for arg in "$@"; do
    case "$arg" in
        fuzz) packages+=("${fuzz_packages[@]}") ;;
        valgrind) packages+=("${valgrind_packages[@]}") ;;
        windows) packages+=("${windows_packages[@]}") ;;
        toolkit) packages+=("${toolkit_packages[@]}") ;;
        measure) packages+=("${measure_packages[@]}") ;;
        release) packages+=("${release_packages[@]}") ;;
        *) packages+=("$arg") ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Need root (or sudo) to install: ${missing[*]}" >&2; exit 1; }
    sudo=sudo
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
$sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
