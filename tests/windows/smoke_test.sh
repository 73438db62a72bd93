#!/usr/bin/env bash
# The Windows program end to end under wine, in a detached 80 x 25 tmux session: the title bar
# and the main menu, hot keys, extended keys that must not choose anything, the extraction of
# the water palette compared byte for byte, Q and the closing text; then once more with standard
# output redirected to a file, which must receive only the bell and the closing text.
#
#   smoke_test.sh PATH/TO/paltrove.exe [wine]
#
# Colours are checked by the console read-back tests, not here: wine's terminal output drops the
# background of cells drawn in light grey.
set -euo pipefail

program=$(realpath "$1")
wine=${2:-wine}

work=$(mktemp -d "${TMPDIR:-/tmp}/paltrove-smoke.XXXXXX")
socket="$work/tmux.socket"
cleanup() {
    tmux -S "$socket" kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
game="$work/game"
mkdir "$game"

failures=0
fail() {
    echo "FAIL: $*"
    echo "---- the terminal shows:"
    tmux -S "$socket" capture-pane -p 2>/dev/null || true
    echo "----"
    failures=$((failures + 1))
}

screen() { tmux -S "$socket" capture-pane -p; }
row() { screen | sed -n "${1}p"; }

# Every wait below is for something the terminal shows, up to a deadline that only a failure
# reaches: the first start of wine in a fresh prefix, on a machine busy with other tests, can take
# many seconds.
deadline_s=60

# Waits until the terminal shows `text` somewhere.
wait_for() {
    local text=$1 deadline=$((SECONDS + deadline_s))
    until screen | grep -qF -- "$text"; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            fail "\"$text\" never showed"
            return 1
        fi
        sleep 0.1
    done
}

# Waits until the terminal no longer shows `text` anywhere.
wait_gone() {
    local text=$1 deadline=$((SECONDS + deadline_s))
    while screen | grep -qF -- "$text"; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            fail "\"$text\" never went away"
            return 1
        fi
        sleep 0.1
    done
}

# Waits until the screen has stopped changing. A key that changes nothing gives nothing to wait
# for, so this cannot prove that such a key has been read; what proves that it chose nothing is
# the next key that does change the screen, and the screen it then shows.
settle() {
    local before after
    before=$(screen)
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        sleep 0.3
        after=$(screen)
        [ "$after" = "$before" ] && return 0
        before=$after
    done
}

# Waits until row `number` reads `text`: wine's console draws a frame on the terminal in parts,
# so a row may come a moment after the text that was waited for.
expect_row() {
    local number=$1 text=$2 deadline=$((SECONDS + 10))
    until [ "$(row "$number")" = "$text" ]; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            fail "row $number is \"$(row "$number")\", expected \"$text\""
            return 0
        fi
        sleep 0.1
    done
}

keys() { tmux -S "$socket" send-keys "$@"; }

# --- The fixture: a LOOKUP.DAT whose water palette holds every level, and what it extracts to.
# Byte k of the file is k mod 64 (a level 0 to 63), so the water palette at byte 6426 starts
# with level 26 and runs on from there; the first byte is 25, the number of swap tables of the
# game's own file, which puts the palettes there.
levels=$(for ((k = 0; k < 64; ++k)); do printf '\\%03o' "$k"; done)  # printf escapes of 0 to 63
for ((block = 0; block < 10266 / 64 + 1; ++block)); do printf "$levels"; done >"$game/LOOKUP.DAT"
truncate -s 10266 "$game/LOOKUP.DAT"
printf '\031' | dd of="$game/LOOKUP.DAT" bs=1 count=1 conv=notrunc status=none
{
    printf 'JASC-PAL\r\n0100\r\n256\r\n'
    for ((entry = 0; entry < 256; ++entry)); do
        offset=$((6426 + entry * 3))
        printf '%d %d %d\r\n' $(((offset % 64) * 4)) $((((offset + 1) % 64) * 4)) $((((offset + 2) % 64) * 4))
    done
} >"$work/expected.pal"
cp "$game/LOOKUP.DAT" "$work/LOOKUP.DAT.before"

closing_text() {
    cat <<'TEXT'
Paltrove  v0.1a
Palette converter for Duke Nukem 3D and other Build games


comments and bug reports are welcome at paltrove@example.org. Visit
my website at https://www.example.org/paltrove/ for more information
on this program and others that I may happen to write. See PALTROVE.TXT
for details.

TEXT
}

start() {
    local redirect=$1
    tmux -S "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$game" \
        "$(printf '%q %q' "$wine" "$program") $redirect; echo \"exit status \$?\"; sleep 600"
}

# --- First run: on the terminal.
start ""
if wait_for "Quit"; then
    settle
    expect_row 1 "┌──────────────────────────────────────────────────────────────────────────────┐"
    expect_row 2 "│ Paltrove  v0.1a                                                              │"
    expect_row 3 "│ Palette converter for Duke Nukem 3D and other Build games                    │"
    expect_row 4 "└──────────────────────────────────────────────────────────────────────────────┘"
    expect_row 7 "              ╔═ Main Menu ════════════════════════════════════╗"
    expect_row 9 "              ║   Extract Duke Nukem 3D-specific Palettes      ║"
    expect_row 12 "              ║   UPdate Build Game Palette                    ║"
    expect_row 14 "              ║   Quit                                         ║"
    expect_row 16 "              ╚════════════════════════════════════════════════╝"
    main_menu=$(screen)

    # Keys whose bytes or second codes look like hot keys choose nothing: F1 (ESC O P), Down
    # (second code 80, "P"), Page Down (81, "Q"), Alt-Q (ESC q), Alt-X. Esc is tested at the
    # prompt, which it closes: a lone ESC that wine's console has not read yet when the next key
    # comes is read with it as Alt and that key, so it must be followed only after a change that
    # shows it was read.
    for key in F1 Down NPage M-q M-x; do
        keys "$key"
        settle
        [ "$(screen)" = "$main_menu" ] || fail "$key changed the main menu"
    done

    # A hot key in lower case: the extract palette menu; W: the prompt with the default name;
    # Esc closes it, back to the main menu.
    keys e
    if wait_for " Extract Duke3D Palette "; then
        expect_row 9 "                 ║   Water Palette                          ║"
        keys w
        if wait_for "Enter the filename to write to:"; then
            wait_for "D3DWATER.PAL" || true
            keys Escape
            wait_gone "Enter the filename to write to:" && wait_for " Main Menu " || true
            expect_row 9 "              ║   Extract Duke Nukem 3D-specific Palettes      ║"
        fi
    fi

    # Once more, and the extraction itself.
    keys e
    if wait_for " Extract Duke3D Palette "; then
        keys w
        if wait_for "Enter the filename to write to:"; then
            wait_for "D3DWATER.PAL" || true
            keys Enter
            if wait_for "Palette dumped successfully!"; then
                if cmp -s "$game/D3DWATER.PAL" "$work/expected.pal"; then :; else
                    fail "D3DWATER.PAL differs from the expected palette text file"
                    cmp "$game/D3DWATER.PAL" "$work/expected.pal" || true
                fi
                cmp -s "$game/LOOKUP.DAT" "$work/LOOKUP.DAT.before" || fail "LOOKUP.DAT was changed"
                keys Space
                wait_for " Main Menu " || true
            fi
        fi
    fi

    keys Q
    if wait_for "exit status"; then
        closing_text >"$work/closing.expected"
        echo "exit status 0" >>"$work/closing.expected"
        screen | head -n 10 >"$work/closing.shown"
        cmp -s "$work/closing.shown" "$work/closing.expected" ||
            fail "the closing text is not at the top-left corner as expected:
$(diff "$work/closing.expected" "$work/closing.shown" || true)"
    fi
fi
tmux -S "$socket" kill-server 2>/dev/null || true

# --- Second run: standard output redirected; the screen and the keys stay on the console.
start "> $(printf %q "$work/stdout.txt")"
if wait_for "Quit"; then
    settle
    keys z  # not a hot key: the bell
    settle
    keys q
    if wait_for "exit status"; then
        expect_row 1 "exit status 0"
        { printf '\a'; closing_text; } >"$work/stdout.expected"
        tr -d '\r' <"$work/stdout.txt" >"$work/stdout.lf"
        cmp -s "$work/stdout.lf" "$work/stdout.expected" ||
            fail "standard output holds more or less than the bell and the closing text:
$(od -c "$work/stdout.txt" | head -20)"
    fi
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all checks passed"
