#!/usr/bin/env bash
# Runs the plot benchmarks and prints their figures and ratios:
#   - chart_paint: one full chart repaint at window and at export size (ten 2,000,000-sample series),
#     each with its drawn points chosen afresh, and one after a single series was shifted;
#   - measurement_overlay_paint: the measurement overlay (bands, dashed continuum and Gaussian) at
#     export size, for a line narrow in its view and for one that fills the plot;
#   - chart_layout: the x stride choice from measured labels, the legend corner's point counts and the
#     stacking of the whole default catalogue's line labels;
#   - plot_canvas_benchmark: one pointer move over the window's plot with its repaint (target under
#     1 ms, no chart re-render), and the export's render and PNG encoding stages;
#   - flux_readout_benchmark: the flux readout's nearest-sample lookup and its choice of sample on a
#     pointer move, in wavelength mode and in a velocity plot with overlays;
#   - `halvane --export` of a realistic 2,000,000-sample FITS spectrum, end to end as a process, side
#     by side in the same run with matplotlib_export.py saving a 3200 x 2000 PNG of the same file
#     (astropy + matplotlib); target: Halvane at least 10 times faster.
# Usage: bench/plot/run.sh [BUILD_DIR [RUNS]]   (default: build-bench at the top of the repository, 7 runs)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build_dir="${1:-$root/build-bench}"
runs="${2:-7}"
halvane="$build_dir/halvane"
chart_paint="$build_dir/bench/plot/chart_paint"
canvas_bench="$build_dir/bench/plot/plot_canvas_benchmark"
python=/usr/bin/python3
for program in "$halvane" "$canvas_bench"; do
    [[ -x "$program" ]] || { echo "bench/plot: $program is not built" >&2; exit 1; }
done
export QT_QPA_PLATFORM=offscreen

work="$root/bench/out/plot"
mkdir -p "$work"
spectrum="$work/benchmark-spectrum.fits"
if [[ ! -s "$spectrum" || "$root/bench/plot/make_benchmark_spectrum.py" -nt "$spectrum" ]]; then
    echo "Writing the 2,000,000-sample benchmark spectrum to ${spectrum#"$root"/}"
    "$python" "$root/bench/plot/make_benchmark_spectrum.py" "$spectrum"
fi

chart_layout="$build_dir/bench/plot/chart_layout"
if [[ -x "$chart_layout" ]]; then
    echo "== Label and legend placement =="
    "$chart_layout" --benchmark_out="$work/chart_layout.json" --benchmark_out_format=json 2>/dev/null
fi

overlay_paint="$build_dir/bench/plot/measurement_overlay_paint"
if [[ -x "$overlay_paint" ]]; then
    echo "== Measurement overlay at export size =="
    "$overlay_paint" 2>/dev/null
fi

results_chart="$work/chart_paint.json"
results_canvas="$work/plot_canvas.json"
rm -f "$results_chart" "$results_canvas"
if [[ -x "$chart_paint" ]]; then
    echo "== Chart repaint at export size =="
    "$chart_paint" --benchmark_out="$results_chart" --benchmark_out_format=json 2>/dev/null
else
    echo "bench/plot: $chart_paint is not built; skipping the chart repaint" >&2
fi
echo "== Pointer layer and export stages =="
"$canvas_bench" --benchmark_out="$results_canvas" --benchmark_out_format=json 2>/dev/null
flux_bench="$build_dir/bench/plot/flux_readout_benchmark"
if [[ -x "$flux_bench" ]]; then
    echo "== Flux readout: the sample under the pointer in a 2,000,000-sample spectrum =="
    "$flux_bench" 2>/dev/null
else
    echo "bench/plot: $flux_bench is not built; skipping the flux readout" >&2
fi

echo "== halvane --export versus matplotlib, $runs runs each, alternating =="
"$python" - "$root" "$halvane" "$spectrum" "$work" "$runs" "$results_chart" "$results_canvas" <<'PY'
import json
import os
import resource
import statistics
import subprocess
import sys
import time

root, halvane, spectrum, work, runs, results_chart, results_canvas = sys.argv[1:]
runs = int(runs)
lines = ["H-alpha:6562.801", "H-beta:4861.333", "[O III]:5006.843", "He I:5875.62"]
halvane_png = os.path.join(work, "halvane-export.png")
matplotlib_png = os.path.join(work, "matplotlib-export.png")
commands = {
    "halvane": [halvane, "--export", halvane_png] + [a for line in lines for a in ("--line", line)] + [spectrum],
    "matplotlib": ["/usr/bin/python3", os.path.join(root, "bench/plot/matplotlib_export.py"), spectrum, matplotlib_png],
}


def timed(command):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall * 1000.0, cpu * 1000.0


# One warm-up each (file cache, font cache, Python bytecode), then alternate so both see the same load.
for command in commands.values():
    timed(command)
samples = {name: {"wall": [], "cpu": []} for name in commands}
for _ in range(runs):
    for name, command in commands.items():
        wall, cpu = timed(command)
        samples[name]["wall"].append(wall)
        samples[name]["cpu"].append(cpu)

print(f"{'':12}{'median wall':>14}{'min wall':>12}{'median CPU':>14}")
for name in commands:
    s = samples[name]
    print(f"{name:12}{statistics.median(s['wall']):11.0f} ms{min(s['wall']):9.0f} ms{statistics.median(s['cpu']):11.0f} ms")
for kind in ("wall", "cpu"):
    ratio = statistics.median(samples["matplotlib"][kind]) / statistics.median(samples["halvane"][kind])
    verdict = "met" if ratio >= 10 else "MISSED"
    print(f"matplotlib / halvane ({kind:4}, medians) = {ratio:5.1f}   (target >= 10: {verdict})")
for path in (halvane_png, matplotlib_png):
    print(f"  wrote {os.path.relpath(path, root)} ({os.path.getsize(path) / 1024:.0f} KiB)")


def load(path):
    if not os.path.exists(path):
        return {}
    with open(path) as f:
        return {b["name"]: b for b in json.load(f)["benchmarks"] if b.get("run_type", "iteration") == "iteration"}


SCALE = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def ms(run, kind="real_time"):
    return run[kind] * SCALE[run["time_unit"]]


canvas = load(results_canvas)
print("\n================ summary ================")
hover = canvas.get("BM_HoverMoveRepaint")
if hover:
    verdict = "met" if ms(hover) < 1.0 else "MISSED"
    print(f"pointer move + hover line repaint: {ms(hover) * 1000:7.1f} us wall, {ms(hover, 'cpu_time') * 1000:7.1f} us CPU"
          f"   (target < 1 ms: {verdict})")
    print(f"  layer repaints per move: {hover.get('layer_paints_per_move', 0):.2f}; "
          f"chart line layer re-renders during the run: {hover.get('chart_rerenders', 0):.0f}")
for name, label in (("BM_RenderExportImage", "render the 3200 x 2000 export image"),
                    ("BM_EncodeExportPng", "encode it as PNG")):
    if name in canvas:
        print(f"{label:38} {ms(canvas[name]):7.1f} ms wall {ms(canvas[name], 'cpu_time'):7.1f} ms CPU")
chart = load(results_chart)
if chart:
    for prefix, title, target in (
            ("BM_ChartRepaintScale1/", "window size (1600 x 1000, scale 1)", 16.0),
            ("BM_ChartRepaint/", "export size (scale 2)", 33.0),
            ("BM_ChartRepaintOneSeriesShiftedScale1/", "window size, after one series was shifted", 16.0)):
        print(f"chart repaint, ten 2,000,000-sample series at {title} (zoom % of the span; target <= {target:.0f} ms):")
        for name, run in chart.items():
            if name.startswith(prefix):
                verdict = "met" if ms(run) <= target else "MISSED"
                print(f"  {name.split('/')[1]:>4} %  {ms(run):7.1f} ms wall {ms(run, 'cpu_time'):7.1f} ms CPU   ({verdict})")
h = statistics.median(samples["halvane"]["wall"])
m = statistics.median(samples["matplotlib"]["wall"])
print(f"halvane --export, 2,000,000 samples, end to end: {h:.0f} ms; matplotlib: {m:.0f} ms; ratio {m / h:.1f}")
PY
