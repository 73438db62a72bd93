#!/usr/bin/env bash
# The bash completion and the manual page against the program's own --help: every command,
# palette name and format the program lists is offered by the completion and described in the
# manual page, and the completion offers nothing the program does not know.
#
#   completion_and_manual_test.sh PATH/TO/paltrove COMPLETION MANUAL_PAGE
set -euo pipefail

program=$1 completion=$2 manual=$3
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

help=$("$program" --help)
# The words that start the indented lines of a section of --help, up to the next blank line.
section() { awk -v title="$1" '$0 == title { on = 1; next } on && /^$/ { exit } on && /^  [a-z]/ { print $1 }' <<<"$help"; }
# The palettes of every game: the first section's and those of each game whose palettes differ.
other_games_palettes() {
    awk '/^[A-Z].*'"'"'s palettes \(/ { on = 1; next } on && /^$/ { on = 0 } on && /^  [a-z]/ { print $1 }' <<<"$help"
}
# A group of commands ("swap list", "swap show") is one word of the command line.
mapfile -t commands < <(section "Commands:" | sort -u)
mapfile -t names < <({ section "Palettes (NAME, in any case):"; other_games_palettes; } | sort -u)
mapfile -t formats < <(section "Formats (-f FORMAT):")
[ "${#commands[@]}" -gt 0 ] && [ "${#names[@]}" -gt 0 ] && [ "${#formats[@]}" -gt 0 ] ||
    { echo "FAIL: --help lists no commands, names or formats:"; echo "$help"; exit 1; }

# What the completion offers for the words typed so far, the last one being completed; sorted.
# shellcheck disable=SC1090
source "$completion"
offered() {
    COMP_WORDS=(paltrove "$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _paltrove
    printf '%s\n' "${COMPREPLY[@]}" | sort
}
expect_offered() {
    local what=$1 expected got
    shift
    expected=$(printf '%s\n' "${expected_words[@]}" | sort)
    got=$(offered "$@" | grep -v '^-' || true)
    [ "$got" = "$expected" ] || fail "completion of $what offers [$(echo $got)], the program has [$(echo $expected)]"
}

expected_words=("${commands[@]}")
expect_offered "the command" ""
expected_words=("${formats[@]}")
expect_offered "-f" extract water -f ""
expect_offered "--format" convert a.pal --format ""
expected_words=("${names[@]}")
expect_offered "extract's NAME" extract ""
expect_offered "update's NAME" update -f gimp ""

# The options that a command's own --help lists are offered after a dash.
expect_options() {
    local own got option
    own=$("$program" "$@" --help | grep -oE -- '--[a-z-]+' | sort -u)
    got=$(offered "$@" -- | sort -u)
    for option in $own; do
        grep -qx -- "$option" <<<"$got" || fail "completion of $* does not offer $option"
    done
}

# A group of commands ("swap"): its help's first line says so, and its "Commands:" section
# lists its own commands, which the completion offers after the group's word.
subcommands=()
for command in "${commands[@]}"; do
    group_help=$("$program" "$command" --help)
    if [[ $(head -n 1 <<<"$group_help") != *" $command COMMAND"* ]]; then
        expect_options "$command"
        continue
    fi
    mapfile -t own < <(awk '$0 == "Commands:" { on = 1; next } on && /^$/ { exit } on && /^  [a-z]/ { print $1 }' \
        <<<"$group_help")
    [ "${#own[@]}" -gt 0 ] || fail "$command --help lists no commands of its own"
    expected_words=("${own[@]}")
    expect_offered "$command's commands" "$command" ""
    for subcommand in "${own[@]}"; do
        expect_options "$command" "$subcommand"
        subcommands+=("$subcommand")
    done
done
expected_words=("${formats[@]}" remap)
expect_offered "swap extract's -f" swap extract 21 -f ""

# The manual page names every command, palette and format, and formats without warnings.
page=$(MANWIDTH=100 man --warnings -l "$manual" 2>"${TMPDIR:-/tmp}/paltrove-man-warnings.$$")
warnings=$(cat "${TMPDIR:-/tmp}/paltrove-man-warnings.$$")
rm -f "${TMPDIR:-/tmp}/paltrove-man-warnings.$$"
[ -z "$warnings" ] || fail "man --warnings: $warnings"
for word in "${commands[@]}" "${subcommands[@]}" "${names[@]}" "${formats[@]}" remap; do
    grep -qw -- "$word" <<<"$page" || fail "the manual page does not mention $word"
done
# Its title line carries the version the program prints.
version=$("$program" --version)
grep -qF "Paltrove ${version#paltrove }" <<<"$page" || fail "the manual page does not show the version of \"$version\""
for variable in ESCDELAY NO_COLOR COLORTERM; do
    grep -qw "$variable" <<<"$page" || fail "the manual page does not mention $variable"
done

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "completion and manual page agree with --help: ${#commands[@]} commands (${#subcommands[@]} in groups)," \
    "${#names[@]} names, ${#formats[@]} formats"
