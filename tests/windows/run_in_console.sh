#!/usr/bin/env bash
# Runs a command in a terminal of its own, a detached 80 x 25 tmux session, so that a Windows
# console program under wine gets a console; waits for it to end, prints what it wrote and ends
# with its exit status.
#
#   run_in_console.sh TIMEOUT_SECONDS COMMAND [ARGUMENT...]
#
# The command's standard output and error go to a file, not to the terminal.
set -euo pipefail

timeout_s=$1
shift

work=$(mktemp -d "${TMPDIR:-/tmp}/paltrove-console.XXXXXX")
socket="$work/tmux.socket"
cleanup() {
    tmux -S "$socket" kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

printf -v command '%q ' "$@"
printf '%s >%q 2>&1; echo $? >%q\n' "$command" "$work/output" "$work/status.tmp" >"$work/run.sh"
printf 'mv %q %q\n' "$work/status.tmp" "$work/status" >>"$work/run.sh"

tmux -S "$socket" -f /dev/null new-session -d -x 80 -y 25 "bash $(printf %q "$work/run.sh")"

deadline=$((SECONDS + timeout_s))
while [ ! -e "$work/status" ]; do
    if [ "$SECONDS" -ge "$deadline" ]; then
        echo "run_in_console: no end after ${timeout_s} s; the terminal showed:"
        tmux -S "$socket" capture-pane -p || true
        cat "$work/output" 2>/dev/null || true
        exit 1
    fi
    sleep 0.1
done

cat "$work/output"
exit "$(cat "$work/status")"
