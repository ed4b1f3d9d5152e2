#!/usr/bin/python3
# Tool: Python 3 standard library (Debian bookworm's python3, 3.11).
"""Reference values of the time type from Python's standard library (datetime, fractions, struct).

Prints one line per instant: the day number and seconds of day that the C++ test feeds in, then what
datetime says about that instant. Every value is computed exactly (datetime on whole days, Fraction
for the seconds) and only rounded once at the end, so the C++ results must match bit for bit. The
seconds carry whole milliseconds, or a quarter or three quarters of one more, or none: every rounding
to the millisecond or microsecond stays clear of a tie. Deterministic: a fixed seed.

Fields of a line (blank separated, '-' where a value is not defined):
 day seconds | year month dom weekday(0=Sunday) doy days_in_year days_in_month hour minute second
 | ms-rounded: year month dom weekday hour minute second millisecond
 | gps_week gps_sow | set_gps_day set_gps_seconds | unix | set_unix_day set_unix_seconds
 | iso iso_extended simple time_of_day_3 | archive_hex
"""
import calendar
import datetime
import math
import random
import struct
from fractions import Fraction

MJD0 = datetime.date(1858, 11, 17)
UNIX0 = datetime.datetime(1970, 1, 1)
GPS0_MJD = 44244
UNIX0_MJD = 40587
MONTHS = ('Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec')


def c_div(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def c_mod(a, b):
    return a - b * c_div(a, b)


def c_trunc(x):
    return math.floor(x) if x >= 0 else math.ceil(x)


def instant(date, whole_seconds, quarter_ms):
    """A day number and a seconds-of-day double; quarter_ms is None or (millisecond, 0, 1 or 3)."""
    seconds = Fraction(whole_seconds)
    if quarter_ms is not None:
        ms, quarters = quarter_ms
        seconds += Fraction(4 * ms + quarters, 4000)
    return (date - MJD0).days, float(seconds)


def line(day, seconds):
    exact = Fraction(seconds)
    date = MJD0 + datetime.timedelta(days=day)
    whole = math.floor(exact)
    hour, rest = divmod(whole, 3600)
    minute, second = divmod(rest, 60)
    weekday = date.isoweekday() % 7
    out = [str(day), repr(seconds),
           date.year, date.month, date.day, weekday, date.timetuple().tm_yday,
           366 if calendar.isleap(date.year) else 365, calendar.monthrange(date.year, date.month)[1],
           hour, minute, second]

    # Seconds rounded half up to the millisecond; 86400 s rolls into the next day.
    rounded_ms = math.floor(exact * 1000 + Fraction(1, 2))
    ms_date = date + datetime.timedelta(milliseconds=rounded_ms)
    ms_time = datetime.datetime.combine(date, datetime.time()) + datetime.timedelta(milliseconds=rounded_ms)
    out += [ms_date.year, ms_date.month, ms_date.day, ms_date.isoweekday() % 7,
            ms_time.hour, ms_time.minute, ms_time.second, ms_time.microsecond // 1000]

    d = day - GPS0_MJD
    week = c_div(d, 7)
    sow = float(c_mod(d, 7) * 86400 + exact)
    out += [week, repr(sow)]
    if sow >= 0:
        sow_exact = Fraction(sow)
        out += [7 * week + GPS0_MJD + c_trunc(sow_exact / 86400), repr(math.fmod(sow, 86400.0))]
    else:
        out += ['-', '-']

    unix = float((day - UNIX0_MJD) * 86400 + exact)
    n = math.floor(Fraction(unix) / 86400)
    out += [repr(unix), UNIX0_MJD + n, repr(float(Fraction(unix) - 86400 * n))]

    # The texts see the time rounded half away from zero to the microsecond, then cut toward zero to
    # whole milliseconds since 1970; they hold for every year.
    exact_us = exact * 1000000
    us = c_trunc(exact_us + (Fraction(1, 2) if exact_us >= 0 else Fraction(-1, 2)))
    total_ms = c_trunc(Fraction((day - UNIX0_MJD) * 86400 * 1000000 + us, 1000))
    stamp = UNIX0 + datetime.timedelta(milliseconds=total_ms)
    fraction = '.%06d' % stamp.microsecond if stamp.microsecond else ''
    clock = (stamp.hour, stamp.minute, stamp.second)
    out += ['%04d%02d%02dT%02d%02d%02d' % ((stamp.year, stamp.month, stamp.day) + clock) + fraction,
            '%04d-%02d-%02dT%02d:%02d:%02d' % ((stamp.year, stamp.month, stamp.day) + clock) + fraction,
            '%04d-%s-%02d_%02d:%02d:%02d' % ((stamp.year, MONTHS[stamp.month - 1], stamp.day) + clock) + fraction]
    if rounded_ms >= 86400000:
        out.append('00:00:00.000')
    else:
        out.append('%02d:%02d:%02d.%03d' % (ms_time.hour, ms_time.minute, ms_time.second,
                                             ms_time.microsecond // 1000))
    out.append(struct.pack('<iid', 1, day, seconds).hex())
    return ' '.join(str(v) for v in out)


def fractions(rng):
    choice = rng.random()
    if choice < 0.3:
        return None
    # Whole milliseconds too: their doubles often lie a hair below the millisecond.
    return (rng.randrange(1000), 1 if choice < 0.55 else 3 if choice < 0.8 else 0)


def instants(rng):
    # Around leap days, including the century rules.
    for year in (1600, 1700, 1800, 1896, 1900, 1904, 1980, 2000, 2020, 2024, 2100, 2400):
        for day_text in ((2, 28), (3, 1)):
            base = datetime.date(year, *day_text)
            for offset in (-1, 0, 1):
                for whole in (0, 1, 43200, 86399):
                    yield instant(base + datetime.timedelta(days=offset), whole, fractions(rng))
    # GPS week roll-overs of the 10-bit week (1024, 2048, 3072) and the start of week 0.
    for week in (0, 1024, 2048, 3072):
        start = MJD0 + datetime.timedelta(days=GPS0_MJD + 7 * week)
        for offset in (-1, 0):
            for whole in (0, 1, 59, 86399):
                yield instant(start + datetime.timedelta(days=offset), whole, fractions(rng))
    # Day boundaries, including seconds that round up to the next day.
    for _ in range(1500):
        date = datetime.date(rng.randrange(1400, 2200), 1, 1) + datetime.timedelta(days=rng.randrange(366))
        whole = rng.choice((0, 1, 86398, 86399))
        yield instant(date, whole, (999, 3) if rng.random() < 0.3 else fractions(rng))
    # Years before 1980, back to year 1.
    for _ in range(3000):
        date = datetime.date(1, 1, 1) + datetime.timedelta(days=rng.randrange((datetime.date(1980, 1, 1) - datetime.date(1, 1, 1)).days))
        yield instant(date, rng.randrange(86400), fractions(rng))
    # The GPS era and beyond.
    for _ in range(5500):
        date = datetime.date(1980, 1, 6) + datetime.timedelta(days=rng.randrange(60000))
        yield instant(date, rng.randrange(86400), fractions(rng))


def main():
    rng = random.Random(20240229)
    for day, seconds in instants(rng):
        print(line(day, seconds))


if __name__ == '__main__':
    main()
