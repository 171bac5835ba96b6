#!/usr/bin/python3
"""Writes resources/SampleSpectrum.fits, the spectrum shipped for "load sample".

A made-up planetary nebula observed from 3800 to 7200 angstrom at 0.5 angstrom per sample: a
gently sloped continuum with noise, the usual nebular emission lines (Balmer series, [O III],
[N II], He I) and the interstellar Na I D doublet in absorption. The result is a plain 1-D FITS
primary HDU with 32-bit float samples and a linear wavelength axis.

Standard library only, and deterministic: the same file comes out on every run.

Usage: /usr/bin/python3 tools/make_sample_spectrum.py [OUTPUT]
"""

import math
import pathlib
import random
import struct
import sys

START_WAVELENGTH = 3800.0  # angstrom, the first sample
STEP = 0.5  # angstrom per sample
END_WAVELENGTH = 7200.0
SEED = 7027

# (rest wavelength in angstrom, peak above the continuum, Gaussian sigma in angstrom)
EMISSION_LINES = [
    (6562.801, 310.0, 1.4),  # H-alpha
    (4861.363, 100.0, 1.3),  # H-beta
    (4340.462, 46.0, 1.3),  # H-gamma
    (5875.62, 14.0, 1.3),  # He I
    (4958.911, 125.0, 1.2),  # [O III]
    (5006.843, 375.0, 1.2),  # [O III]
    (6548.05, 34.0, 1.3),  # [N II]
    (6583.45, 102.0, 1.3),  # [N II]
]

# (rest wavelength in angstrom, fractional depth, sigma in angstrom): Na I D, interstellar
ABSORPTION_LINES = [
    (5889.950, 0.42, 0.7),
    (5895.924, 0.33, 0.7),
]

CARD_LENGTH = 80
BLOCK_LENGTH = 2880


def continuum(wavelength):
    """A smooth continuum near 20 units that falls slowly towards the red."""
    x = (wavelength - 5500.0) / 1700.0
    return 20.0 * (1.0 - 0.18 * x + 0.05 * x * x)


def gaussian(wavelength, centre, sigma):
    return math.exp(-0.5 * ((wavelength - centre) / sigma) ** 2)


def spectrum_samples():
    rng = random.Random(SEED)
    count = int(round((END_WAVELENGTH - START_WAVELENGTH) / STEP)) + 1
    samples = []
    for index in range(count):
        wavelength = START_WAVELENGTH + index * STEP
        level = continuum(wavelength)
        for centre, depth, sigma in ABSORPTION_LINES:
            level *= 1.0 - depth * gaussian(wavelength, centre, sigma)
        for centre, peak, sigma in EMISSION_LINES:
            level += peak * gaussian(wavelength, centre, sigma)
        # Photon-like noise: a floor plus a part that grows with the signal.
        noise = math.sqrt(0.25 + 0.004 * abs(level))
        samples.append(level + rng.gauss(0.0, noise))
    return samples


def value_card(keyword, value, comment=None):
    """A fixed-format card: numbers and logicals right-aligned to column 30, strings from column 11."""
    if isinstance(value, bool):
        text = ("T" if value else "F").rjust(20)
    elif isinstance(value, str):
        text = "'" + value.replace("'", "''").ljust(8) + "'"
        text = text.ljust(20)
    elif isinstance(value, int):
        text = str(value).rjust(20)
    else:
        text = repr(float(value)).upper().rjust(20)
    card = keyword.ljust(8) + "= " + text
    if comment:
        card += " / " + comment
    if len(card) > CARD_LENGTH:
        raise ValueError("card too long: " + card)
    return card.ljust(CARD_LENGTH)


def fits_bytes(samples):
    cards = [
        value_card("SIMPLE", True, "conforms to FITS standard"),
        value_card("BITPIX", -32, "IEEE single precision floating point"),
        value_card("NAXIS", 1, "one axis: a spectrum"),
        value_card("NAXIS1", len(samples), "number of samples"),
        value_card("CRVAL1", START_WAVELENGTH, "wavelength of the reference pixel"),
        value_card("CDELT1", STEP, "wavelength increment per pixel"),
        value_card("CRPIX1", 1.0, "reference pixel"),
        value_card("CTYPE1", "WAVE", "linear wavelength axis"),
        value_card("CUNIT1", "Angstrom", "unit of the wavelength axis"),
        value_card("BUNIT", "arbitrary", "relative flux"),
        value_card("OBJNAME", "Thistlewood Nebula", "target (invented)"),
        value_card("OBSERVER", "Maren Calloway", "observer (invented)"),
        value_card("DATE-OBS", "2025-10-14T21:37:00", "start of the exposure"),
        value_card("EXPTIME", 1200.0, "exposure time in seconds"),
        value_card("ORIGIN", "Halvane", "synthetic sample spectrum"),
        "COMMENT   Synthetic emission-line spectrum generated for the Halvane viewer.".ljust(CARD_LENGTH),
        "END".ljust(CARD_LENGTH),
    ]
    header = "".join(cards).encode("ascii")
    header += b" " * (-len(header) % BLOCK_LENGTH)
    data = struct.pack(">%df" % len(samples), *samples)
    data += b"\0" * (-len(data) % BLOCK_LENGTH)
    return header + data


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    output = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root / "resources" / "SampleSpectrum.fits"
    output.write_bytes(fits_bytes(spectrum_samples()))
    print("wrote", output)


if __name__ == "__main__":
    main()
