#!/usr/bin/env bash
# Runs every test of the build folder given as $1.
set -euo pipefail
build=${1:-build}
export QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=1 QT_FONT_DPI=96
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
