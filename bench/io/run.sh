#!/usr/bin/env bash
# Runs the spectrum data benchmarks and prints our figures against the references in the same run.
# Usage: bench/io/run.sh [BUILD_DIR]   (default: build-bench at the top of the repository)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build_dir="${1:-$root/build-bench}"
program="$build_dir/bench/io/spectrum_load_benchmark"
[[ -x "$program" ]] || { echo "bench/io: $program is not built" >&2; exit 1; }

results="$(mktemp "${TMPDIR:-/tmp}/halvane-bench-io.XXXXXX.json")"
trap 'rm -f "$results"' EXIT

echo "== Spectrum data: loading, reduction and queries =="
"$program" --benchmark_out="$results" --benchmark_out_format=json "${@:2}"

/usr/bin/python3 - "$results" <<'PY'
import json
import sys

with open(sys.argv[1]) as f:
    runs = {b["name"].split("/")[0]: b for b in json.load(f)["benchmarks"] if b.get("run_type", "iteration") == "iteration"}

SCALE = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}

def ms(name, kind):
    run = runs[name]
    return run[kind] * SCALE[run["time_unit"]]

def ratio_line(title, ours, reference, target):
    print(f"\n{title}")
    if ours not in runs or reference not in runs:
        print("  (not run)")
        return
    for kind, label in (("cpu_time", "CPU"), ("real_time", "wall")):
        a, b = ms(ours, kind), ms(reference, kind)
        verdict = "" if target == float("inf") else f"  (target <= {target}: {'met' if a / b <= target else 'MISSED'})"
        print(f"  {label:4}  ours {a:9.3f} ms   reference {b:9.3f} ms   ours/reference = {a / b:6.2f}{verdict}")

print("\n================ summary (ratios ours/reference) ================")
ratio_line("FITS, 2,000,000 samples BITPIX -64, bytes in memory -> ParsedData, warm memory  vs  cfitsio fits_open_memfile + fits_read_img into a warm double array",
           "BM_FitsLoad_Halvane_WarmMemory", "BM_FitsLoad_Cfitsio", 3.0)
ratio_line("FITS binary table, one row of two 2,000,000-element D arrays (WAVE, FLUX), bytes in memory -> ParsedData  vs  cfitsio fits_open_memfile + fits_read_col of both columns",
           "BM_FitsTableLoad_Halvane", "BM_FitsTableLoad_Cfitsio", 3.0)
ratio_line("FITS .fits.gz, the 2,000,000-sample BITPIX -64 image gzip-compressed on disk, loadSpectrumFile  vs  cfitsio fits_open_file (decompresses in memory) + fits_read_img",
           "BM_FitsGzipLoad_Halvane", "BM_FitsGzipLoad_Cfitsio", 3.0)
ratio_line("FITS, the same load into fresh memory  vs  the floor: the same bytes decoded into freshly mapped wavelength and intensity arrays (two doubles a sample, huge-page advice)",
           "BM_FitsLoad_Halvane_FreshMemory", "BM_FitsLoad_Floor", 1.5)
ratio_line("FITS, the same load with warm memory  vs  the floor's decode into warm arrays (no target: how far the work beyond the decode costs)",
           "BM_FitsLoad_Halvane_WarmMemory", "BM_FitsLoad_Floor_WarmMemory", float("inf"))
ratio_line("FITS file on disk, 2,000,000 samples BITPIX -64, loadSpectrumFile (read + SHA-256 + parse)  vs  the same read and parse without the digest (no target: the digest's share)",
           "BM_FitsFileLoad_Halvane", "BM_FitsFileLoad_WithoutDigest", float("inf"))
if "BM_FileDigest_Sha256" in runs:
    print(f"  SHA-256 of the same 16 MB alone: {ms('BM_FileDigest_Sha256', 'cpu_time'):.3f} ms CPU")
ratio_line("Text, 200,000 lines, readTextSpectrum from a QString  vs  a plain strtod loop over the same UTF-8 text",
           "BM_TextLoad_Halvane", "BM_TextLoad_StrtodLoop", 3.0)

print("\nfinishSpectrum on 2,000,000 samples (sorted input pays no sort):")
for name in ("BM_FinishSpectrum_Sorted", "BM_FinishSpectrum_Descending", "BM_FinishSpectrum_Shuffled"):
    if name in runs:
        print(f"  {name.removeprefix('BM_FinishSpectrum_'):10}  {ms(name, 'cpu_time'):9.3f} ms CPU")
if "BM_FinishSpectrum_Shuffled" in runs and "BM_FinishSpectrum_Sorted" in runs:
    print(f"  shuffled/sorted = {ms('BM_FinishSpectrum_Shuffled', 'cpu_time') / ms('BM_FinishSpectrum_Sorted', 'cpu_time'):.1f}")

print("\nQueries on the loaded 2,000,000-sample series (target: microseconds):")
for name in ("BM_PointsInRange", "BM_IntensityRange", "BM_ReduceZoomWindow"):
    if name in runs:
        print(f"  {name.removeprefix('BM_'):16}  {ms(name, 'cpu_time') * 1e3:10.3f} us CPU")

print("\nMemory kept by a loaded series (points + display points + buckets; target <= 20 bytes/sample):")
for name, label in (("BM_FitsLoad_Halvane_WarmMemory", "FITS 2,000,000"), ("BM_TextLoad_Halvane", "text 200,000")):
    if name not in runs:
        continue
    value = runs[name]["kept_bytes_per_sample"]
    print(f"  {label:15} {value:6.2f} bytes/sample ({'met' if value <= 20 else 'MISSED'})")
PY
