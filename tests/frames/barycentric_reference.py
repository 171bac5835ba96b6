#!/usr/bin/python3
# Prints astropy's barycentric corrections for the observations BarycentricCorrectionTest checks, in
# the form the test's table holds them. Run with Debian's interpreter (python3-astropy):
#   /usr/bin/python3 tests/frames/barycentric_reference.py
import astropy
import astropy.units as u
from astropy.coordinates import EarthLocation, FK4, SkyCoord
from astropy.time import Time
from astropy.utils import iers

# No network: the IERS-B table bundled with astropy supplies UT1 - UTC and polar motion.
iers.conf.auto_download = False

print("astropy", astropy.__version__)

# name, start (UTC), exposure (s), target, site: (longitude east, latitude, height) or geocentric xyz
observations = [
    ("paranal", "2019-03-15T03:12:45.5", 1800, SkyCoord("10h08m22.3s", "+11d58m02s", frame="icrs"),
     EarthLocation.from_geodetic(-70.4042 * u.deg, -24.6272 * u.deg, 2635 * u.m)),
    ("keck", "2004-08-21T11:05:00", 600, SkyCoord(300.123 * u.deg, 45.5 * u.deg, frame="icrs"),
     EarthLocation.from_geodetic(-155.4742 * u.deg, 19.8264 * u.deg, 4145 * u.m)),
    ("kitt peak", "1995-12-01T02:30:00", 0, SkyCoord("05h35m17.3s", "-05d23m28s", frame="icrs"),
     EarthLocation.from_geodetic(-111.6 * u.deg, 31.9633 * u.deg, 2120 * u.m)),
    ("siding spring across a leap second", "2012-06-30T23:59:30", 120,
     SkyCoord("14h39m36.5s", "-60d50m02s", frame="icrs"),
     EarthLocation.from_geodetic(149.0644 * u.deg, -31.2733 * u.deg, 1165 * u.m)),
    ("la palma", "2021-01-10T21:00:00", 300, SkyCoord("02h31m49s", "+89d15m51s", frame="icrs"),
     EarthLocation.from_geodetic(-17.8922 * u.deg, 28.7603 * u.deg, 2396 * u.m)),
    ("apache point geocentric", "2010-04-02T05:45:10", 900, SkyCoord(180.0 * u.deg, -2.5 * u.deg, frame="icrs"),
     EarthLocation.from_geocentric(-1463969.3 * u.m, -5166673.3 * u.m, 3434985.7 * u.m)),
    ("lick fk4 b1950", "1988-07-04T08:00:00", 0,
     SkyCoord("18h35m14.7s", "+38d44m10s", frame=FK4(equinox="B1950", obstime="B1950")),
     EarthLocation.from_geodetic(-121.6453 * u.deg, 37.3403 * u.deg, 1283 * u.m)),
]

for name, start, exposure, target, site in observations:
    mid = Time(start, scale="utc") + exposure / 2 * u.s
    v = target.radial_velocity_correction("barycentric", obstime=mid, location=site)
    print(f"{name}: mid {mid.utc.isot}, {v.to_value(u.km / u.s):.6f} km/s")
