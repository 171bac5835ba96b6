#!/usr/bin/env bash
# Runs the plot window benchmark: one pan slider step at window size over ten 2,000,000-sample
# series (target: within one frame, 16 ms, at every zoom) and a switch back to their tab.
# Usage: bench/ui/run.sh [BUILD_DIR]   (default: build-bench at the top of the repository)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build_dir="${1:-$root/build-bench}"
program="$build_dir/bench/ui/plot_window_pan_benchmark"
[[ -x "$program" ]] || { echo "bench/ui: $program is not built" >&2; exit 1; }
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

echo "== Plot window: pan step and tab switch, ten 2,000,000-sample series (target: step <= 16 ms) =="
"$program" "${@:2}" 2> >(grep -v -e "This plugin does not support" -e "^QStandardPaths" >&2)

echo
echo "== A line measured in a window over a 2,000,000-sample series (the slice, then the whole measurement) =="
measurement="$build_dir/bench/ui/window_line_measurement_benchmark"
[[ -x "$measurement" ]] || { echo "bench/ui: $measurement is not built" >&2; exit 1; }
"$measurement"

echo
echo "== Undo and redo in a window of ten 2,000,000-sample series (target: <= 16 ms each) =="
undo="$build_dir/bench/ui/window_undo_benchmark"
[[ -x "$undo" ]] || { echo "bench/ui: $undo is not built" >&2; exit 1; }
"$undo"
