#!/usr/bin/env bash
# Makes locales with localedef into DIR, for LOCPATH=DIR: the C library then
# finds these and the ones in its own folder (C.UTF-8), never those of the
# host's locale archive, so a test knows which locales exist.
#   make-locales.sh DIR NAME...      NAME: de_DE.UTF-8, en_US.ISO-8859-1, ...
# A locale already there is kept.
set -euo pipefail
dir=$1
shift
mkdir -p "$dir"
for name in "$@"; do
    source=${name%%.*} charmap=${name#*.}
    # The folder under the name the C library looks for first: the codeset
    # in lower case without punctuation (de_DE.utf8).
    codeset=$(printf '%s' "$charmap" | tr -cd '[:alnum:]' | tr '[:upper:]' '[:lower:]')
    folder=$dir/$source.$codeset
    [ -f "$folder/LC_CTYPE" ] && continue
    [ -f "/usr/share/i18n/locales/$source" ] \
        || { echo "no locale source for $name (the Debian package 'locales')" >&2; exit 1; }
    rm -rf "$folder.new"
    # localedef's status is 1 for mere warnings; the files tell.
    localedef --no-archive -i "$source" -f "$charmap" "$folder.new" >/dev/null 2>&1 || true
    [ -f "$folder.new/LC_CTYPE" ] || { echo "localedef could not make $name" >&2; exit 1; }
    rm -rf "$folder"
    mv "$folder.new" "$folder"
done
