#!/usr/bin/env bash
# The rooms of the game's data and of the command line know nothing of the interactive program:
# no file in them includes a header of the screen, the shell or the platform layer.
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
