#!/usr/bin/env bash
# The rooms of the game's data and of the command line know nothing of the interactive program:
# no file in them includes a header of the screen, the shell or the platform layer. And only the
# operating system's room opens a file for writing.
#
#   rooms_test.sh SOURCE_DIRECTORY
set -euo pipefail
cd "$1"
found=$(grep -rnE '#include "(screen|shell|platform)/' common os game formats archive tables art pictures ops cli 2>/dev/null || true)
if [ -n "$found" ]; then
    echo "FAIL: a room without a screen includes the interactive program's headers:"
    echo "$found"
    exit 1
fi

# Nothing opens a file for writing but the operating system's room, through which the one change
# step makes every write (game/change.h); the terminal and the console are no files.
writers=$(grep -rnE '"(w|wb|w\+b|r\+b|a|ab|w\+|r\+|a\+)"|O_WRONLY|O_RDWR|O_CREAT|ofstream|fstream|GENERIC_WRITE|CreateFile' \
    common game formats archive tables art pictures ops cli shell screen platform main.cpp 2>/dev/null |
    grep -vE '^platform/(terminal\.cpp:.*"/dev/tty"|windows_console\.cpp:.*(CONIN\$|CONOUT\$|CreateConsoleScreenBuffer))' || true)
if [ -n "$writers" ]; then
    echo "FAIL: a file is opened for writing outside os/ (every write goes through game/change.h):"
    echo "$writers"
    exit 1
fi
