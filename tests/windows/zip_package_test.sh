#!/usr/bin/env bash
# The Windows zip as `cpack -G ZIP` makes it from the cross build: paltrove-VERSION-win64.zip,
# holding one folder of that name with paltrove.exe (a Windows program), PALTROVE.TXT and
# README.md, the last two as the sources hold them, and nothing else. With wine, the packaged
# (stripped) program runs and prints the version the zip is named after.
#
#   zip_package_test.sh BUILD_DIRECTORY SOURCE_DIRECTORY VERSION CPACK [wine]
set -euo pipefail

build=$1 source=$2 version=$3 cpack=$4 wine=${5-}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

work=$(mktemp -d "${TMPDIR:-/tmp}/paltrove-zip.XXXXXX")
trap 'rm -rf "$work"' EXIT

"$cpack" -G ZIP --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; echo "FAIL: cpack -G ZIP failed"; exit 1; }
folder=paltrove-$version-win64
zip=$work/out/$folder.zip
[ -f "$zip" ] || { echo "FAIL: no $folder.zip; cpack made: $(ls "$work/out")"; exit 1; }

# The files in it, directories left out (an archive may list them or not).
listed=$(cd "$work" && cmake -E tar tf "$zip" | grep -v '/$' | sort)
expected=$(printf '%s\n' "$folder/PALTROVE.TXT" "$folder/README.md" "$folder/paltrove.exe" | sort)
[ "$listed" = "$expected" ] || fail "the zip holds [$(tr "\n" " " <<<"$listed")], not [$(tr "\n" " " <<<"$expected")]"

mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$zip")
for file in PALTROVE.TXT:doc/PALTROVE.TXT README.md:README.md; do
    cmp -s "$work/unpacked/$folder/${file%%:*}" "$source/${file#*:}" ||
        fail "the zip's ${file%%:*} is not the sources' ${file#*:}"
done
exe=$work/unpacked/$folder/paltrove.exe
if [ -f "$exe" ]; then
    [ "$(head -c 2 "$exe")" = MZ ] || fail "the zip's paltrove.exe is not a Windows program"
    if [ -n "$wine" ]; then
        said=$(WINEDEBUG=${WINEDEBUG:--all} "$wine" "$exe" --version </dev/null 2>"$work/wine.log" | tr -d '\r') ||
            fail "the zip's paltrove.exe --version failed: $(cat "$work/wine.log")"
        [ "$said" = "paltrove $version" ] || fail "the zip's paltrove.exe --version says \"$said\""
    fi
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "$folder.zip holds paltrove.exe, PALTROVE.TXT and README.md"
