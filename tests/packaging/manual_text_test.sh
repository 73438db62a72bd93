#!/usr/bin/env bash
# PALTROVE.TXT against the program: a DOS text file (CR LF line ends, printable ASCII, at most 80
# columns) whose table of contents is its headings, each once, and whose command reference is
# exactly what the program's help prints now. Then the
# generator itself, on a small manual and a stand-in program whose help it can change: the
# reference it writes, that a new command makes the file out of date, and that it refuses,
# leaving the file as it was, a manual without its markers or a program whose help fails.
#
#   manual_text_test.sh PATH/TO/paltrove PALTROVE.TXT scripts/manual-text
set -euo pipefail

program=$1 manual=$2 generator=$3
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

work=$(mktemp -d "${TMPDIR:-/tmp}/paltrove-manual.XXXXXX")
trap 'rm -rf "$work"' EXIT

# ---- The shipped manual ------------------------------------------------------------------

lines=$(LC_ALL=C awk '
    { line = $0; if (sub(/\r$/, "", line) == 0) printf "line %d does not end with CR LF\n", NR }
    length(line) > 80 { printf "line %d has %d columns\n", NR, length(line) }
    line ~ /[^ -~]/ { printf "line %d holds a character that is not printable ASCII\n", NR }' "$manual")
[ -z "$lines" ] || fail "$manual is not a DOS text file of 80 columns: $(head -n 5 <<<"$lines")"
[ "$(tail -c 2 "$manual" | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "$manual does not end with CR LF"

# Its table of contents is its headings, in order, each once: a chapter ("5. THE COMMAND LINE"
# between two rows of =) or a section ("5.2  Where ..." over a row of -).
tr -d '\r' <"$manual" >"$work/manual.lf"
contents=$(awk '$0 == "CONTENTS" { on = 1; next } on && /^=/ { exit }
    on && /^ +[0-9]+\./ { sub(/^ +/, ""); sub(/  +/, " "); print toupper($0) }' "$work/manual.lf")
headings=$(awk 'previous ~ /^=+$/ && /^[0-9]+\. / { print toupper($0) }
    /^-+$/ && previous ~ /^[0-9]+\.[0-9]+ / && length($0) == length(previous) { line = previous; sub(/  +/, " ", line); print toupper(line) }
    { previous = $0 }' "$work/manual.lf")
[ -n "$contents" ] || fail "$manual has no table of contents"
[ "$contents" = "$headings" ] ||
    fail "$manual's contents are not its headings: $(diff <(echo "$contents") <(echo "$headings") | grep '^[<>]' | head -n 5)"
repeated=$(sort <<<"$headings" | uniq -d)
[ -z "$repeated" ] || fail "$manual has a heading twice: $repeated"

bash "$generator" --check "$program" "$manual" >"$work/check.log" 2>&1 ||
    fail "the command reference of $manual is out of date: $(cat "$work/check.log")"

# ---- The generator, with a stand-in program -------------------------------------------------

# Its commands are those in STAND_IN_COMMANDS; STAND_IN_BROKEN names one whose --help fails. Each
# command's help repeats the format list of --help, which the reference gives once.
cat >"$work/stand-in" <<'EOF'
#!/usr/bin/env bash
formats=$'Formats (-f FORMAT):\n  one  the first format\n  two  the second format'
case "$*" in
--version) echo "stand-in 1.0" ;;
--help)
    printf 'usage: stand-in [COMMAND]\n\nCommands:\n'
    for command in $STAND_IN_COMMANDS; do printf '  %s ARG\n      the %s command\n' "$command" "$command"; done
    printf '\n%s\n' "$formats" ;;
*" --help")
    [ "$1" != "${STAND_IN_BROKEN-}" ] || { echo "broken" >&2; exit 1; }
    printf 'usage: stand-in %s ARG\n\nDoes %s.\n\n%s\n' "$1" "$1" "$formats" ;;
*) exit 2 ;;
esac
EOF
chmod +x "$work/stand-in"
export STAND_IN_COMMANDS="alpha beta"

begin="[Start of the program's own help, written by scripts/manual-text]"
end="[End of the program's own help]"
crlf() { sed 's/$/\r/'; }
printf '%s\n' "Before, kept." "$begin" "an old line" "$end" "After, kept." | crlf >"$work/old.txt"
crlf >"$work/expected.txt" <<EOF
Before, kept.
$begin

paltrove --version
------------------
stand-in 1.0

paltrove --help
---------------
usage: stand-in [COMMAND]

Commands:
  alpha ARG
      the alpha command
  beta ARG
      the beta command

Formats (-f FORMAT):
  one  the first format
  two  the second format

paltrove alpha --help
---------------------
usage: stand-in alpha ARG

Does alpha.

paltrove beta --help
--------------------
usage: stand-in beta ARG

Does beta.

$end
After, kept.
EOF

cp "$work/old.txt" "$work/manual.txt"
if bash "$generator" --check "$work/stand-in" "$work/manual.txt" >/dev/null; then
    fail "--check passes a manual whose reference is out of date"
fi
cmp -s "$work/manual.txt" "$work/old.txt" || fail "--check changed the manual"
bash "$generator" "$work/stand-in" "$work/manual.txt" >/dev/null || fail "the generator failed on the stand-in"
cmp -s "$work/manual.txt" "$work/expected.txt" ||
    fail "the generated manual differs from the expected one: $(diff "$work/expected.txt" "$work/manual.txt" | cat -A)"
bash "$generator" --check "$work/stand-in" "$work/manual.txt" >/dev/null ||
    fail "--check fails the manual the generator has just written"

# A command added to the program's table makes the manual out of date until it is regenerated.
if STAND_IN_COMMANDS="alpha beta gamma" bash "$generator" --check "$work/stand-in" "$work/manual.txt" >"$work/new.log"; then
    fail "--check passes a manual that lacks a new command"
fi
grep -qF "+paltrove gamma --help" "$work/new.log" || fail "--check does not show the new command: $(cat "$work/new.log")"

# Refusals: each leaves the manual as it was and exits non-zero.
refused() {
    local what=$1 text=$2
    shift 2
    printf '%s\n' "$text" | crlf >"$work/refused.txt"
    cp "$work/refused.txt" "$work/before.txt"
    if env "$@" bash "$generator" "$work/stand-in" "$work/refused.txt" >/dev/null 2>&1; then
        fail "the generator accepts $what"
    fi
    cmp -s "$work/refused.txt" "$work/before.txt" || fail "the generator changed the manual with $what"
}
refused "a manual without markers" "no markers here"
refused "a manual without the end marker" "$begin"
refused "a manual with the end marker first" "$end"$'\n'"$begin"
refused "a manual with the start marker twice" "$begin"$'\n'"$begin"$'\n'"$end"
refused "a program whose command help fails" "$begin"$'\n'"$end" STAND_IN_BROKEN=beta
refused "a program that lists no commands" "$begin"$'\n'"$end" STAND_IN_COMMANDS=

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "PALTROVE.TXT is a DOS text file whose command reference is the program's help"
