#!/usr/bin/env bash
# Runs the chart settings store benchmarks and checks each figure against its budget.
# Usage: bench/annotations/run.sh [BUILD_DIR] [Google Benchmark arguments...]
#        (default BUILD_DIR: build-bench at the top of the repository)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build_dir="${1:-$root/build-bench}"
program="$build_dir/bench/annotations/chart_settings_store_benchmark"
[[ -x "$program" ]] || cmake --build "$build_dir" --target chart_settings_store_benchmark

results="$(mktemp "${TMPDIR:-/tmp}/halvane-bench-annotations.XXXXXX.json")"
trap 'rm -f "$results"' EXIT

echo "== Chart settings store: catalogue + 2,000 custom lines + 200 lists =="
"$program" --benchmark_out="$results" --benchmark_out_format=json "${@:2}"

/usr/bin/python3 - "$results" <<'PY'
import json
import sys

with open(sys.argv[1]) as f:
    runs = {b["name"]: b for b in json.load(f)["benchmarks"] if b.get("run_type", "iteration") == "iteration"}

SCALE = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
BUDGET_MS = {"BM_HydrateStore": 50.0, "BM_ApplyAnnotationList": 50.0}

print()
failed = False
for name, budget in BUDGET_MS.items():
    if name not in runs:
        continue
    run = runs[name]
    cpu = run["cpu_time"] * SCALE[run["time_unit"]]
    verdict = "ok" if cpu < budget else "OVER BUDGET"
    failed |= cpu >= budget
    print(f"{name}: {cpu:.2f} ms CPU per operation (budget {budget:.0f} ms): {verdict}")
sys.exit(1 if failed else 0)
PY
