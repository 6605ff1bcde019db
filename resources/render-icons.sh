#!/bin/sh
# Re-renders the application icon after an SVG changes:
#   icons/appicon-{16,24,32,48,128}.png  (RGBA, installed for the desktop)
#   icons/appicon-{16,24,32,48,128}.rgba (the same pixels raw, embedded into the Linux build)
#   appicon.ico                          (Windows, attached by vokra-notice.rc)
# The outputs are kept in the repository so a normal build needs neither rsvg nor ImageMagick.
# Needs: rsvg-convert (librsvg2-bin), convert (imagemagick), python3; icotool (icoutils) to check.
set -eu

cd "$(dirname "$0")"
mkdir -p icons

# The two smallest sizes have their own pixel-aligned drawings; the big one blurs there.
source_for() {
    case "$1" in
        16) echo appicon-16.svg ;;
        24) echo appicon-24.svg ;;
        *)  echo appicon.svg ;;
    esac
}

for size in 16 24 32 48 128; do
    rsvg-convert --width="$size" --height="$size" --format=png \
        --output="icons/appicon-$size.png" "$(source_for "$size")"
    # rsvg writes RGBA already; strip any text chunks so re-renders give identical bytes.
    convert "icons/appicon-$size.png" -strip -define png:color-type=6 -define png:bit-depth=8 \
        "PNG32:icons/appicon-$size.png"
    # Row by row, 8 bits each of red, green, blue and (straight) alpha.
    convert "icons/appicon-$size.png" -depth 8 "RGBA:icons/appicon-$size.rgba"
done

python3 make-ico.py appicon.ico \
    16:4:icons/appicon-16.png 16:8:icons/appicon-16.png 16:32:icons/appicon-16.png \
    24:4:icons/appicon-24.png 24:8:icons/appicon-24.png 24:32:icons/appicon-24.png \
    32:4:icons/appicon-32.png 32:8:icons/appicon-32.png 32:32:icons/appicon-32.png \
    48:4:icons/appicon-48.png 48:8:icons/appicon-48.png 48:32:icons/appicon-48.png \
    128:32:icons/appicon-128.png

if command -v icotool >/dev/null 2>&1; then
    icotool --list appicon.ico
    count=$(icotool --list appicon.ico | wc -l)
    if [ "$count" -ne 13 ]; then
        echo "appicon.ico holds $count images, expected 13" >&2
        exit 1
    fi
fi
