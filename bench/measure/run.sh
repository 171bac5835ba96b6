#!/usr/bin/env bash
# Runs the line measurement benchmarks and checks the whole measurement against its budget.
# Usage: bench/measure/run.sh [BUILD_DIR] [Google Benchmark arguments...]
#        (default BUILD_DIR: build-bench at the top of the repository)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build_dir="${1:-$root/build-bench}"
program="$build_dir/bench/measure/line_measurement_benchmark"
[[ -x "$program" ]] || cmake --build "$build_dir" --target line_measurement_benchmark

results="$(mktemp "${TMPDIR:-/tmp}/halvane-bench-measure.XXXXXX.json")"
trap 'rm -f "$results"' EXIT

echo "== Line measurement: a tenth (200,000 samples) of a 2,000,000-sample series, with the Gaussian fit =="
"$program" --benchmark_out="$results" --benchmark_out_format=json "${@:2}"

/usr/bin/python3 - "$results" <<'PY'
import json
import sys

with open(sys.argv[1]) as f:
    runs = {b["name"]: b for b in json.load(f)["benchmarks"] if b.get("run_type", "iteration") == "iteration"}

SCALE = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
BUDGET_MS = {"BM_MeasureLine/sidebands:0": 50.0, "BM_MeasureLine/sidebands:1": 50.0}

print()
failed = False
for name, run in runs.items():
    cpu = run["cpu_time"] * SCALE[run["time_unit"]]
    wall = run["real_time"] * SCALE[run["time_unit"]]
    budget = BUDGET_MS.get(name)
    if run.get("error_occurred"):
        print(f"{name}: FAILED ({run.get('error_message', '')})")
        failed = True
        continue
    if budget is None:
        print(f"{name}: {cpu:.2f} ms CPU, {wall:.2f} ms wall per operation")
        continue
    verdict = "ok" if cpu <= budget else "OVER BUDGET"
    failed |= cpu > budget
    print(f"{name}: {cpu:.2f} ms CPU, {wall:.2f} ms wall per operation (budget {budget:.0f} ms): {verdict}")
sys.exit(1 if failed else 0)
PY
