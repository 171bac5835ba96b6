#!/usr/bin/python3
"""The reference for `halvane --export`: reads the same FITS spectrum with astropy and saves a
3200 x 2000 PNG of it with matplotlib (title, axis titles, legend, line markers as the export has).

Usage: matplotlib_export.py IN.fits OUT.png
"""
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
from astropy.io import fits  # noqa: E402


def main():
    source, out = sys.argv[1], sys.argv[2]
    with fits.open(source) as hdul:
        header = hdul[0].header
        flux = hdul[0].data.astype(np.float64)
    pixel = np.arange(flux.size, dtype=np.float64)
    wavelength = header["CRVAL1"] + (pixel + 1.0 - header.get("CRPIX1", 1.0)) * header["CDELT1"]

    figure = plt.figure(figsize=(16, 10), dpi=200)
    axes = figure.add_subplot(1, 1, 1)
    axes.plot(wavelength, flux, linewidth=0.5, label=header.get("OBJNAME", "spectrum"))
    for label, rest in (("H-alpha", 6562.801), ("H-beta", 4861.333), ("[O III]", 5006.843), ("He I", 5875.62)):
        axes.axvline(rest, color="black", linewidth=0.5)
        axes.text(rest, 0.98, f"{label} {rest:.3f}", rotation=90, va="top", ha="right",
                  transform=axes.get_xaxis_transform())
    axes.set_xlim(wavelength[0], wavelength[-1])
    axes.set_xlabel("Wavelength (\u00c5)")
    axes.set_ylabel("Relative Intensity")
    axes.set_title(header.get("OBJNAME", ""))
    axes.legend(loc="upper right")
    figure.savefig(out, dpi=200)


if __name__ == "__main__":
    main()
