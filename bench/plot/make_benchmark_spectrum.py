#!/usr/bin/python3
"""Writes the export benchmark's spectrum: a 1-D BITPIX -64 FITS file of 2,000,000 samples over
3800-7200 A with a sloped continuum, emission and absorption lines and 1 % Gaussian noise.

Usage: make_benchmark_spectrum.py OUT.fits [SAMPLES]
The same seed always gives the same file.
"""
import sys

import numpy as np


def card(text):
    return text.ljust(80)[:80].encode("ascii")


def main():
    out = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 2_000_000
    start, stop = 3800.0, 7200.0
    step = (stop - start) / (count - 1)
    wavelength = start + step * np.arange(count)

    flux = 1.0 - 0.00004 * (wavelength - start) + 0.05 * np.sin(wavelength / 400.0)
    emission = {4340.47: 0.8, 4861.33: 1.6, 4958.91: 1.1, 5006.84: 3.2, 5875.62: 0.4, 6548.05: 0.6,
                6562.80: 4.0, 6583.45: 1.4, 6716.44: 0.3, 6730.82: 0.25}
    absorption = {3933.66: 0.6, 3968.47: 0.55, 4226.73: 0.2, 5167.32: 0.15, 5172.68: 0.2, 5183.60: 0.25,
                  5889.95: 0.45, 5895.92: 0.4}
    for centre, height in emission.items():
        flux += height * np.exp(-0.5 * ((wavelength - centre) / 1.2) ** 2)
    for centre, depth in absorption.items():
        flux -= depth * np.exp(-0.5 * ((wavelength - centre) / 0.9) ** 2)
    flux *= 1.0 + 0.01 * np.random.default_rng(20240611).standard_normal(count)

    header = [
        "SIMPLE  =                    T / conforms to FITS standard",
        "BITPIX  =                  -64 / 64-bit IEEE floats",
        "NAXIS   =                    1",
        f"NAXIS1  = {count:20d}",
        f"CRVAL1  = {start:20.10f} / wavelength of the reference pixel (Angstrom)",
        f"CDELT1  = {step:20.14E} / Angstrom per pixel",
        "CRPIX1  =                  1.0",
        "CTYPE1  = 'WAVE    '",
        "OBJNAME = 'Benchmark nebula'",
        "OBSERVER= 'Halvane bench'",
        "END",
    ]
    data = b"".join(card(line) for line in header)
    data += b" " * (-len(data) % 2880)
    samples = flux.astype(">f8").tobytes()
    with open(out, "wb") as f:
        f.write(data)
        f.write(samples)
        f.write(b"\0" * (-len(samples) % 2880))


if __name__ == "__main__":
    main()
