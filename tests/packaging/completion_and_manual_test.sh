#!/usr/bin/env bash
# The bash completion and the manual page against the program's own --help: every command,
# option, palette name, format and game the program lists is offered by the completion where it
# belongs and described in the manual page, and the completion offers nothing the program does
# not know. The completion is the one the build wrote from the program's tables.
#
#   completion_and_manual_test.sh PATH/TO/paltrove COMPLETION MANUAL_PAGE
set -euo pipefail

program=$(realpath "$1") completion=$(realpath "$2") manual=$(realpath "$3")
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# File names are offered from the current directory, which holds one file.
work=$(mktemp -d "${TMPDIR:-/tmp}/paltrove-completion.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
touch a.pal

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
mapfile -t games < <(section "Games (--game NAME; by default the one whose archive is here):")
[ "${#commands[@]}" -gt 0 ] && [ "${#names[@]}" -gt 0 ] && [ "${#formats[@]}" -gt 0 ] && [ "${#games[@]}" -gt 0 ] ||
    { echo "FAIL: --help lists no commands, names, formats or games:"; echo "$help"; exit 1; }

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

# "paltrove help" is "paltrove --help", and the completion offers it with the commands.
help_word=()
[ "$("$program" help 2>/dev/null)" != "$help" ] || help_word=(help)
[ "${#help_word[@]}" -eq 1 ] || fail "paltrove help does not print what --help prints"
expected_words=("${commands[@]}" "${help_word[@]}")
expect_offered "the command" ""
expected_words=("${commands[@]}")
expect_offered "help's COMMAND" help ""
expected_words=("${formats[@]}")
expect_offered "-f" extract water -f ""
expect_offered "--format" convert a.pal --format ""
expected_words=("${names[@]}")
expect_offered "extract's NAME" extract ""
expect_offered "update's NAME" update -f gimp ""

expected_words=("${games[@]}")
expect_offered "--game" list --game ""
expected_words=("${names[@]}" a.pal)
expect_offered "--palette" tile show 1 --palette ""
expect_offered "show's SOURCE" show ""
expected_words=(a.pal)
expect_offered "convert's IN" convert ""
expect_offered "--from" list --from ""
# A pal number or a tile number has nothing to offer.
expected_words=()
expect_offered "swap show's P" swap show ""
expect_offered "tile show's N" tile show ""
expect_offered "tile show's --shade" tile show 1 --shade ""

# The option lines of a command's own --help: "-o, --output OUT" gives "-o --output OUT".
option_lines() {
    "$program" "$@" --help | awk '$0 == "Options:" { on = 1; next } on && /^$/ { exit }
        on { line = $0; sub(/^ +/, "", line); sub(/  .*/, "", line); sub(/,/, "", line); print line }'
}

# After a dash, a command's options are offered: exactly those its own --help lists. After an
# option that takes a value the completion offers that value, and the operand after the value
# is completed as the one before the option is: it knows which options take one.
expect_options() {
    local own got line option value before
    own=$(option_lines "$@" | awk '{ for (i = 1; i <= NF; ++i) if ($i ~ /^-/) print $i }' | sort -u)
    got=$(offered "$@" - | sort -u)
    [ "$got" = "$own" ] || fail "completion of $* - offers [$(echo $got)], its help lists [$(echo $own)]"
    before=$(offered "$@" "")
    while read -r line; do
        value=${line##* }
        [[ $value != -* ]] || continue
        for option in ${line% *}; do
            [ "$(offered "$@" "$option" x "")" = "$before" ] ||
                fail "completion of $* $option x: the operand after the value is not the one before"
        done
    done < <(option_lines "$@")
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
    expect_offered "help $command's commands" help "$command" ""
    for subcommand in "${own[@]}"; do
        expect_options "$command" "$subcommand"
        subcommands+=("$subcommand")
    done
done
expected_words=("${formats[@]}" remap)
expect_offered "swap extract's -f" swap extract 21 -f ""
expect_offered "swap update's -i" swap update 21 -i ""

# Each way of matching that --match offers is one the program takes; another word is not.
mapfile -t matches < <(offered tables --match "")
[ "${#matches[@]}" -gt 0 ] || fail "completion of --match offers nothing"
for match in "${matches[@]}" no-such-match; do
    status=0
    "$program" tables NO-SUCH-FILE --match "$match" >/dev/null 2>&1 || status=$?
    if [ "$match" = no-such-match ]; then
        [ "$status" -eq 2 ] || fail "tables --match $match exits $status, not 2 (usage)"
    else
        [ "$status" -ne 2 ] || fail "completion of --match offers $match, which the program refuses"
    fi
done

# The manual page names every command, palette and format, and formats without warnings.
page=$(MANWIDTH=100 man --warnings -l "$manual" 2>"${TMPDIR:-/tmp}/paltrove-man-warnings.$$")
warnings=$(cat "${TMPDIR:-/tmp}/paltrove-man-warnings.$$")
rm -f "${TMPDIR:-/tmp}/paltrove-man-warnings.$$"
[ -z "$warnings" ] || fail "man --warnings: $warnings"
for word in "${commands[@]}" "${subcommands[@]}" "${names[@]}" "${formats[@]}" remap; do
    grep -qw -- "$word" <<<"$page" || fail "the manual page does not mention $word"
done
# Its synopsis: one line for each command (at a width where none folds), the command's usage
# line as its --help prints it, and each line a command of its own, none run into another.
mapfile -t synopsis < <(MANWIDTH=1000 LC_ALL=C man -l "$manual" 2>/dev/null |
    awk '$0 == "SYNOPSIS" { on = 1; next } on && /^[A-Z]/ { exit } on && NF { sub(/^ +/, ""); print }')
[ "${#synopsis[@]}" -gt 0 ] || fail "the manual page has no synopsis"
for line in "${synopsis[@]}"; do
    [[ $line == "paltrove" || $line == "paltrove "* ]] || fail "a synopsis line does not start with paltrove: $line"
    [ "$(grep -o '\bpaltrove\b' <<<"$line" | wc -l)" -eq 1 ] || fail "synopsis lines run together: $line"
done
# A command's usage line, unfolded: "paltrove swap make P [--start Q] ...".
usage_of() { "$program" "$@" --help | awk 'NR == 1 { sub(/^usage: /, "") } /^$/ { exit } { $1 = $1; printf "%s%s", (NR > 1 ? " " : ""), $0 }'; }
every_command=()
for command in "${commands[@]}"; do
    if [ "$("$program" "$command" --help | head -n 1)" = "usage: paltrove $command COMMAND [ARGUMENTS]" ]; then
        for subcommand in $(awk '$0 == "Commands:" { on = 1; next } on && /^$/ { exit } on && /^  [a-z]/ { print $1 }' \
            < <("$program" "$command" --help)); do
            every_command+=("$command $subcommand")
        done
    else
        every_command+=("$command")
    fi
done
for command in "${every_command[@]}"; do
    usage=$(usage_of $command)
    shown=$(printf '%s\n' "${synopsis[@]}" | awk -v start="paltrove $command" '$0 == start || index($0, start " ") == 1' |
        grep -vE "^paltrove $command [a-z]" || true)
    [ "$shown" = "$usage" ] || fail "the manual page's synopsis of $command is [$shown], its usage line [$usage]" \
        "(cmake --build BUILD --target man_synopsis)"
done
# Its OPTIONS section describes every option that some command's help lists.
described=$(MANWIDTH=1000 LC_ALL=C man -l "$manual" 2>/dev/null |
    awk '$0 == "OPTIONS" { on = 1; next } on && /^[A-Z]/ { exit } on && /^       -/ { sub(/^ +/, ""); sub(/  .*/, ""); print }' |
    tr ' ,' '\n\n' | grep -- '^-' | sort -u)
for command in "${every_command[@]}"; do
    for option in $(option_lines $command | awk '{ for (i = 1; i <= NF; ++i) if ($i ~ /^-/) print $i }'); do
        grep -qx -- "$option" <<<"$described" || fail "the manual page's OPTIONS do not describe $option (of $command)"
    done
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
