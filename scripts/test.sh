#!/usr/bin/env bash
# Sets up a fresh machine, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, runs every test against real servers, and then
# builds the optimised program (built only, so that a warning that appears
# only at -O3 cannot slip into what users run; the tests are built and run in
# the first configuration).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/packages.sh
BUILD_DIR="${BUILD_DIR:-build-sanitize}"
RELEASE_DIR="${RELEASE_DIR:-build-release}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLARKSPAN_SANITIZE=ON -DLARKSPAN_WERROR=ON >/dev/null
ninja -C "$BUILD_DIR"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
ctest --test-dir "$BUILD_DIR" --output-on-failure "$@"

cmake -S . -B "$RELEASE_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLARKSPAN_WERROR=ON >/dev/null
ninja -C "$RELEASE_DIR" larkspan
