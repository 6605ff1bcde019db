#!/usr/bin/env bash
# Builds the static wxMSW toolkit with the MinGW-w64 cross compiler, once, into
# a cache outside the checkout, and prints its prefix on standard output.
# Later calls with the same toolkit version, compiler and options find the
# finished build and return at once.
#
#   WX_ARCHIVE   the source archive (default: ../shared/third_party/wxWidgets-3.2.2.1.tar.xz
#                beside the checkout; the official wxWidgets-3.2.2.1.tar.bz2 works too)
#   VOKRA_CACHE  where finished builds live (default: ~/.cache/vokra-notice)
#   JOBS         parallel compile jobs (default: all cores)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
project=$(cd "$here/.." && pwd)
wx_version=3.2.2.1
host=x86_64-w64-mingw32
cxx=$host-g++-posix
cc=$host-gcc-posix

command -v "$cxx" >/dev/null || { echo "$cxx is missing (scripts/install-deps.sh windows installs it)" >&2; exit 1; }

configure_options=(
    --host=$host --with-msw --disable-shared --enable-unicode --enable-optimise
    --with-zlib=sys --with-regex=builtin
    --without-libpng --without-libjpeg --without-libtiff --without-expat
    --without-nanosvg --disable-svg --without-liblzma --without-libmspack --without-opengl
    --disable-xrc --disable-html --disable-htmlhelp --disable-aui --disable-propgrid
    --disable-ribbon --disable-richtext --disable-stc --disable-webview --disable-mediactrl
    --disable-debugreport --disable-tests
)

# The build folder and the prefix are left out of the objects, so that the
# programs linked against the toolkit do not depend on where it was built.
path_map_revision=1

# The key names everything that changes the result.
compiler_id=$("$cxx" --version | head -n 1)
key=$(printf '%s\n' "$wx_version" "$compiler_id" "${configure_options[@]}" "path-map-$path_map_revision" | sha256sum | cut -c1-12)
cache=${VOKRA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vokra-notice}
prefix="$cache/wxmsw-$wx_version-$key"

if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi
# One build of a toolkit at a time (make test starts one in the background;
# another checkout may be building the same): a second caller waits for the
# first and takes its result.
mkdir -p "$cache"
exec 9>"$prefix.lock"
flock 9
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

# Only a build that is not cached yet needs the sources.
default_archive="$project/../shared/third_party/wxWidgets-$wx_version.tar.xz"
archive=${WX_ARCHIVE:-$default_archive}
# checkouts DIR: DIR, the main checkout of a git worktree there, and the
# same for the checkout on this machine that DIR was cloned from (make test
# runs in such a clone).
checkouts() {
    local dir=$1 common origin
    echo "$dir"
    common=$(git -C "$dir" rev-parse --path-format=absolute --git-common-dir 2>/dev/null) \
        && echo "$(dirname "$common")"
    origin=$(git -C "$dir" remote get-url origin 2>/dev/null) || return 0
    [ -d "$origin" ] || return 0
    echo "$origin"
    common=$(git -C "$origin" rev-parse --path-format=absolute --git-common-dir 2>/dev/null) \
        && echo "$(dirname "$common")"
}
if [ ! -f "$archive" ]; then
    while IFS= read -r checkout; do
        for candidate in "$checkout/../shared/third_party/wxWidgets-$wx_version.tar.xz" \
                         "$checkout/../shared/third_party/wxWidgets-$wx_version.tar.bz2"; do
            [ -f "$archive" ] || { [ -f "$candidate" ] && archive=$candidate; }
        done
    done < <(checkouts "$project")
    [ -f "$archive" ] || { [ -f "$HOME/Downloads/wxWidgets-$wx_version.tar.bz2" ] \
        && archive=$HOME/Downloads/wxWidgets-$wx_version.tar.bz2; }
fi
if [ ! -f "$archive" ]; then
    cat >&2 <<MSG
The wxWidgets $wx_version source archive was not found at:
    $archive
Fetch wxWidgets-$wx_version.tar.bz2 from the wxWidgets release page (GitHub:
wxWidgets/wxWidgets, release v$wx_version), put it there or in
$project/../shared/third_party/, or name it with WX_ARCHIVE=/path/to/archive.
MSG
    exit 1
fi

echo "Building wxMSW $wx_version into $prefix (once; about 20 minutes on 2 cores)" >&2
work=$(mktemp -d "${TMPDIR:-/tmp}/wxmsw-build.XXXXXX")
trap 'rm -rf "$work"' EXIT
tar -xf "$archive" -C "$work"
src="$work/wxWidgets-$wx_version"
mkdir -p "$work/build"
rm -rf "$prefix.partial"
(
    cd "$work/build"
    path_map="-ffile-prefix-map=$work=/usr/src/wxmsw -ffile-prefix-map=$prefix.partial=/usr/$host/wxmsw -ffile-prefix-map=$prefix=/usr/$host/wxmsw"
    "$src/configure" --prefix="$prefix.partial" CC="$cc" CXX="$cxx" \
        CFLAGS="-O2 $path_map" CXXFLAGS="-O2 $path_map" "${configure_options[@]}" >"$work/configure.log" 2>&1 \
        || { tail -n 40 "$work/configure.log" >&2; exit 1; }
    make -j "${JOBS:-$(nproc)}" >"$work/make.log" 2>&1 || { tail -n 40 "$work/make.log" >&2; exit 1; }
    make install >"$work/install.log" 2>&1 || { tail -n 40 "$work/install.log" >&2; exit 1; }
)
# The toolkit's own translations (the OK of every box), compiled from its .po files.
if command -v msgfmt >/dev/null; then
    for po in "$src"/locale/*.po; do
        lang=$(basename "$po" .po)
        mkdir -p "$prefix.partial/share/locale/$lang/LC_MESSAGES"
        msgfmt -o "$prefix.partial/share/locale/$lang/LC_MESSAGES/wxstd-3.2.mo" "$po" 2>/dev/null || true
    done
fi
# wx-config records the prefix it was configured with.
sed -i "s|$prefix.partial|$prefix|g" "$prefix.partial/bin/wx-config" "$prefix.partial"/lib/wx/config/* 2>/dev/null || true
rm -rf "$prefix"
mv "$prefix.partial" "$prefix"
touch "$prefix/.complete"
echo "$prefix"
