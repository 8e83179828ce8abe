#!/usr/bin/python3
"""Writes tests/sky/sky_reference.tsv: the times of the Sun's and the Moon's
daily events at a few places, from astropy (Debian's python3-astropy), which
shares nothing with our engine: ERFA's precession-nutation and sidereal time,
astropy's built-in solar-system ephemeris, topocentric places.

Run once, offline:  bash tools/install-deps.sh python3-astropy
                    /usr/bin/python3 tools/sky-reference.py > tests/sky/sky_reference.tsv

Definitions, written out here rather than taken from our code:
- the Sun's events: its centre's topocentric altitude, without refraction,
  at -0.833 (sunrise/sunset), -6, -12, -18 degrees;
- the Moon rises and sets when its upper limb, seen from the place with 34'
  of refraction, touches the horizon: the centre's topocentric altitude is
  -34' less the apparent semi-diameter (radius 1737.4 km over the
  topocentric distance);
- a transit is the upper meridian passage: the hour angle (local apparent
  sidereal time less the apparent right ascension of date) passes 0;
- the illuminated fraction is (1 + cos i) / 2, i the phase angle from the
  geocentric Sun and Moon.
Crossings are found on a one-minute grid and refined on a one-second grid.
"""
import math
import sys
import warnings

import numpy as np
from astropy import units as u
from astropy.coordinates import (AltAz, EarthLocation, TETE, get_body,
                                 solar_system_ephemeris)
from astropy.time import Time
from astropy.utils import iers

iers.conf.auto_download = False
iers.conf.auto_max_age = None
iers.conf.iers_degraded_accuracy = "warn"
warnings.simplefilter("ignore")
solar_system_ephemeris.set("builtin")

MOON_RADIUS_KM = 1737.4

# name, latitude, longitude, zone offset (minutes east), local date
CASES = [
    ("equator", 0.0, 32.58, 180, "2024-03-20"),
    ("equator", 0.0, 32.58, 180, "2024-06-21"),
    ("equator", 0.0, 32.58, 180, "2024-12-21"),
    ("berlin", 52.52, 13.405, 60, "2024-03-20"),
    ("berlin", 52.52, 13.405, 120, "2024-06-21"),
    ("berlin", 52.52, 13.405, 60, "2024-12-21"),
    ("berlin", 52.52, 13.405, 60, "2024-01-03"),   # no moonrise
    ("berlin", 52.52, 13.405, 60, "2024-01-17"),   # no moonset
    ("berlin", 52.52, 13.405, 120, "2024-03-31"),  # the day daylight saving starts
    ("buenos_aires", -34.6037, -58.3816, -180, "2024-03-20"),
    ("buenos_aires", -34.6037, -58.3816, -180, "2024-06-21"),
    ("buenos_aires", -34.6037, -58.3816, -180, "2024-12-21"),
    ("dateline_east", -16.8, 179.95, 720, "2024-01-15"),
    ("dateline_east", -16.8, 179.95, 720, "2024-07-15"),
    ("dateline_west", -16.8, -179.95, -720, "2024-01-15"),
    ("dateline_west", -16.8, -179.95, -720, "2024-07-15"),
    ("tromso", 69.6492, 18.9553, 60, "2024-01-08"),  # the Moon neither rises nor sets
    ("tromso", 69.6492, 18.9553, 60, "2024-06-03"),  # two moonrises
    ("tromso", 69.6492, 18.9553, 60, "2024-06-15"),  # two moonsets
    ("tromso", 69.6492, 18.9553, 120, "2024-05-20"),
    ("tromso", 69.6492, 18.9553, 120, "2024-06-21"),
    ("tromso", 69.6492, 18.9553, 60, "2024-11-27"),
    ("tromso", 69.6492, 18.9553, 60, "2024-12-21"),
    ("svalbard", 78.2232, 15.6267, 60, "2024-02-16"),
    ("svalbard", 78.2232, 15.6267, 60, "2024-03-08"),
    ("svalbard", 78.2232, 15.6267, 120, "2024-04-15"),
    ("svalbard", 78.2232, 15.6267, 120, "2024-10-15"),
    ("south_pole", -90.0, 0.0, 720, "2024-03-20"),
    ("south_pole", -90.0, 0.0, 720, "2024-06-21"),
    ("south_pole", -90.0, 0.0, 780, "2024-09-23"),
    ("south_pole", -90.0, 0.0, 780, "2024-12-21"),
]

SUN_LEVELS = [("sunrise", "sunset", -0.833), ("civil_dawn", "civil_dusk", -6.0),
              ("nautical_dawn", "nautical_dusk", -12.0),
              ("astronomical_dawn", "astronomical_dusk", -18.0)]


def sun_alt(times, loc):
    frame = AltAz(obstime=times, location=loc, pressure=0 * u.hPa)
    return get_body("sun", times, loc).transform_to(frame).alt.deg


def moon_above_rise(times, loc):
    frame = AltAz(obstime=times, location=loc, pressure=0 * u.hPa)
    moon = get_body("moon", times, loc).transform_to(frame)
    sd = np.degrees(np.arcsin(MOON_RADIUS_KM / moon.distance.to(u.km).value))
    return moon.alt.deg - (-34.0 / 60.0 - sd)


def hour_angle(body, times, loc):
    tete = get_body(body, times).transform_to(TETE(obstime=times))
    lst = times.sidereal_time("apparent", longitude=loc.lon)
    return ((lst - tete.ra).wrap_at(180 * u.deg)).deg


def refine(fn, t_lo, level):
    """The crossing of level in the minute after t_lo, on a one-second grid."""
    grid = t_lo + np.arange(61) * u.s
    v = fn(grid) - level
    for k in range(60):
        if (v[k] >= 0) != (v[k + 1] >= 0):
            frac = v[k] / (v[k] - v[k + 1])
            return grid[k] + frac * u.s
    return t_lo + 30 * u.s


def crossings(fn, grid, values, level):
    """Rising and setting crossings, each as (time, rate in degrees per minute)."""
    ups, downs = [], []
    d = values - level
    for k in range(len(grid) - 1):
        if (d[k] >= 0) != (d[k + 1] >= 0):
            t = refine(fn, grid[k], level)
            rate = abs(values[k + 1] - values[k])
            (ups if d[k + 1] >= 0 else downs).append((t, rate))
    return ups, downs


def iso(t):
    return t.utc.strftime("%Y-%m-%dT%H:%M:%S") + "Z"


def fmt(events):
    if not events:
        return "-", "-"
    return (",".join(iso(t) for t, _ in events),
            ",".join("%.4f" % r for _, r in events))


def main():
    out = sys.stdout
    out.write("# place\tlat\tlon\tzone_min\tdate\tevent\tutc\trate_deg_per_min\tmargin_deg\n")
    for name, lat, lon, zone, date in CASES:
        loc = EarthLocation.from_geodetic(lon * u.deg, lat * u.deg, 0 * u.m)
        start = Time(date + "T00:00:00", scale="utc") - zone * u.min
        grid = start + np.arange(24 * 60 + 1) * u.min
        fixed = "%s\t%.4f\t%.4f\t%d\t%s" % (name, lat, lon, zone, date)

        def row(event, events, margin):
            times, rates = fmt(events)
            out.write("%s\t%s\t%s\t%s\t%.4f\n" % (fixed, event, times, rates, margin))

        sun_fn = lambda t: sun_alt(t, loc)
        alt = sun_fn(grid)
        for up_name, down_name, level in SUN_LEVELS:
            ups, downs = crossings(sun_fn, grid, alt, level)
            # How near the day's extreme comes to the level: small where the
            # Sun grazes it.
            margin = min(abs(alt.max() - level), abs(alt.min() - level))
            row(up_name, ups, margin)
            row(down_name, downs, margin)
        ha = hour_angle("sun", grid, loc)
        ha_fn = lambda t: hour_angle("sun", t, loc)
        transits, _ = crossings(ha_fn, grid, ha, 0.0)
        transits = [(t, r) for t, r in transits if r < 90]
        row("sun_transit", transits, 0.0)
        if transits:
            out.write("%s\tsun_transit_alt\t%.4f\t-\t0\n" % (fixed, sun_fn(transits[0][0])))

        moon_fn = lambda t: moon_above_rise(t, loc)
        m = moon_fn(grid)
        ups, downs = crossings(moon_fn, grid, m, 0.0)
        margin = min(abs(m.max()), abs(m.min()))
        row("moonrise", ups, margin)
        row("moonset", downs, margin)
        ha = hour_angle("moon", grid, loc)
        ha_fn = lambda t: hour_angle("moon", t, loc)
        transits, _ = crossings(ha_fn, grid, ha, 0.0)
        transits = [(t, r) for t, r in transits if r < 90]
        row("moon_transit", transits, 0.0)

        noon = start + 12 * u.hour
        sun = get_body("sun", noon)
        moon = get_body("moon", noon)
        psi = sun.separation(moon).rad
        r_sun = sun.distance.to(u.km).value
        r_moon = moon.distance.to(u.km).value
        i = math.atan2(r_sun * math.sin(psi), r_moon - r_sun * math.cos(psi))
        out.write("%s\tilluminated\t%.4f\t-\t0\n" % (fixed, (1 + math.cos(i)) / 2))
        out.flush()


if __name__ == "__main__":
    main()
