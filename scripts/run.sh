#!/usr/bin/env bash
# Sets up a fresh machine, builds the program and runs the main job.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/packages.sh
BUILD_DIR="${BUILD_DIR:-build}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLARKSPAN_BUILD_TESTS=OFF -DLARKSPAN_WERROR=ON >/dev/null
ninja -C "$BUILD_DIR" larkspan

# The conversion engine is not built yet: the main job starts the program,
# which explains its command line and exits with status 2.
status=0
"$BUILD_DIR/src/larkspan" "$@" || status=$?
exit "$status"
