#!/usr/bin/env bash
# The Windows program's command line under wine, on real files: extract to GIMP, convert to an
# Adobe colour table, update another palette from it, the same through PNG, all compared byte
# for byte; a palette on
# standard output, which must stay binary (no CR before its line feeds); the plain show; and
# the exit statuses and messages of a failure and a usage error.
#
#   windows_command_line_test.sh PATH/TO/paltrove.exe [wine]
set -euo pipefail

program=$(realpath "$1")
wine=${2:-wine}
export WINEDEBUG=${WINEDEBUG:--all}

work=$(mktemp -d "${TMPDIR:-/tmp}/paltrove-cli-smoke.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Runs the program with its standard output in out.bin and standard error in err.txt; the exit
# status in $status.
run() {
    status=0
    "$wine" "$program" "$@" </dev/null >out.bin 2>wine-err.txt || status=$?
    # What wine itself says when its server starts (Debian's launcher on the missing 32-bit wine,
    # its own diagnostics) is not the program's.
    grep -v -E -e 'wine32|multiarch needs|dpkg --add-architecture' -e '^[0-9a-f]{4}:(err|fixme|warn|trace):' \
        wine-err.txt >err.txt || true
}

expect_status() {
    [ "$status" = "$1" ] || fail "paltrove ${*:2} exited with $status, expected $1: $(cat err.txt)"
}

# A LOOKUP.DAT of 10,266 bytes: the count of 25 swap tables, then byte k is (k - 1) mod 64, so
# that the five palettes hold every level, line feeds (10) and carriage returns (13) among them.
levels=$(for ((k = 0; k < 64; ++k)); do printf '\\%03o' "$k"; done)
{
    printf '\031'  # 25 swap tables
    for ((block = 0; block < 10266 / 64 + 1; ++block)); do printf "$levels"; done
} | head -c 10266 >LOOKUP.DAT
cp LOOKUP.DAT original.dat

run extract water -f gimp
expect_status 0 extract water -f gimp
[ -s D3DWATER.GPL ] || fail "extract wrote no D3DWATER.GPL"
[ ! -s out.bin ] && [ ! -s err.txt ] || fail "extract was not quiet"

run convert D3DWATER.GPL water.act
expect_status 0 convert
[ "$(stat -c %s water.act)" = 768 ] || fail "water.act is not 768 bytes"

run update night-vision water.act
expect_status 0 update
# Night vision (at 7194) now holds the water palette (at 6426); every other byte as it was.
cp original.dat expected.dat
dd if=original.dat of=expected.dat bs=1 skip=6426 seek=7194 count=768 conv=notrunc status=none
cmp -s LOOKUP.DAT expected.dat || fail "LOOKUP.DAT after the update differs from the expected bytes"

# PNG goes through the system's own codec on Windows: the same bytes must come back.
run extract water -o water.png
expect_status 0 extract to PNG
run update title water.png
expect_status 0 update from PNG
dd if=original.dat of=expected.dat bs=1 skip=6426 seek=7962 count=768 conv=notrunc status=none
cmp -s LOOKUP.DAT expected.dat || fail "LOOKUP.DAT after the update from PNG differs from the expected bytes"

run extract water -o - -f vga
expect_status 0 extract to standard output
dd if=original.dat of=water.vga bs=1 skip=6426 count=768 status=none
cmp -s out.bin water.vga || fail "the palette on standard output is not its 768 bytes"

run show water.vga
expect_status 0 show
[ "$(wc -l <out.bin)" = 256 ] || fail "show printed $(wc -l <out.bin) lines, not 256"
grep -q $'\r' out.bin && fail "show's lines end in CR LF"
first=$(head -n 1 out.bin)
[ "$first" = "  0 100 104 108 #64686c" ] || fail "show's first line is \"$first\""

cp LOOKUP.DAT before.dat
run update water missing.pal
expect_status 1 update from a missing file
[ "$(tr -d '\r' <err.txt)" = "paltrove: missing.pal: No such file or directory" ] || fail "message: $(cat err.txt)"
cmp -s LOOKUP.DAT before.dat || fail "a failed update changed LOOKUP.DAT"

run extract lava
expect_status 2 extract lava
grep -q '^usage: paltrove extract NAME' err.txt || fail "no usage line: $(cat err.txt)"

run --version
expect_status 0 --version
[ "$(tr -d '\r' <out.bin)" = "paltrove 0.1a" ] || fail "version: $(cat out.bin)"

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all checks passed"
