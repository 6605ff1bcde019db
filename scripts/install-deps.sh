#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and `make run` need.
# Quiet and quick when everything is already there.
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    libwxgtk3.2-dev
    libgtest-dev googletest libbenchmark-dev
    xvfb xdotool x11-utils imagemagick
    libx11-dev
    desktop-file-utils groff-base
    dpkg-dev file
    "$@"
)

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
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
