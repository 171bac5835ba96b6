#!/usr/bin/env bash
# Times the viewer's start-up and a second launch as whole processes, against their targets.
# Usage: bench/app/run.sh [BUILD_DIR]   (default: build-bench at the top of the repository)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build_dir="${1:-$root/build-bench}"
program="$build_dir/bench/app/viewer_startup_benchmark"
[[ -x "$program" ]] || { echo "bench/app: $program is not built" >&2; exit 1; }

echo "== Viewer start-up (targets: empty window < 300 ms, 2,000,000-sample spectrum <= 300 ms,"
echo "   second launch until the file is shown < 200 ms; offscreen unless QT_QPA_PLATFORM is set) =="
"$program" "${@:2}" 2> >(grep -v "This plugin does not support" >&2)

echo
echo "== Sessions of ten 2,000,000-sample series: save, open, against loading the ten files"
echo "   (target: opening <= 1.5 x BM_LoadTenFiles) =="
session="$build_dir/bench/app/session_benchmark"
[[ -x "$session" ]] || { echo "bench/app: $session is not built" >&2; exit 1; }
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$session" 2> >(grep -v -e "This plugin does not support" -e "^QStandardPaths" >&2)
