#!/usr/bin/env bash
# Regenerates po/vokra-notice.pot from the sources and the desktop entry, then
# merges it into every language's .po so translators see what is new.
#   po/update-pot.sh            (make pot)
set -euo pipefail
cd "$(dirname "$0")/.."

domain=vokra-notice
pot=po/$domain.pot
# Translators report mistakes to the publisher's support address.
identity() { sed -n "s/^$1=//p" release/identity; }
bugs_address=$(identity SUPPORT_EMAIL)
sources=$(git ls-files 'app/*.cpp' 'app/*.h' 'notice/*.cpp' 'settings/*.cpp' | LC_ALL=C sort)

# Name, GenericName, Comment and Keywords of the menu entry.
xgettext --language=Desktop --add-location=file -o "$pot" desktop/$domain.desktop.in
# Every caption goes through _(); box texts are plain literals and stay out.
# (Last, because the last run writes the header.)
xgettext --join-existing --from-code=UTF-8 --language=C++ --keyword=_ \
    --add-comments=TRANSLATORS: --add-location=file \
    --package-name="$domain" --package-version="$(sed -n 's/^project([^)]*VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)" \
    --msgid-bugs-address="$bugs_address" \
    --copyright-holder="$(identity PUBLISHER)" \
    -o "$pot" $sources

while read -r lang; do
    case "$lang" in ''|'#'*) continue ;; esac
    msgmerge --quiet --update --backup=none --add-location=file "po/$lang.po" "$pot"
done < po/LINGUAS
echo "Updated $pot and merged it into $(grep -cv '^#' po/LINGUAS) catalogues."
