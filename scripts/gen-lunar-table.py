#!/usr/bin/python3
"""Writes the lunar months 1901 to 2099: the table app/LunarYearTable.inc, or with --months
the month list tests/app/LunarMonths.txt that the tests check the table against day by day.

Run (Debian package python3-ephem):
  /usr/bin/python3 scripts/gen-lunar-table.py > app/LunarYearTable.inc
  /usr/bin/python3 scripts/gen-lunar-table.py --months > tests/app/LunarMonths.txt

The months follow the rules of the Chinese calendar in Beijing time (UTC+8), applied to precise
moments from PyEphem (new moons, and the sun's apparent longitude from VSOP87):
- a month starts on the Beijing day of a new moon;
- the month holding the winter solstice is the eleventh;
- when thirteen months run from one eleventh month to the next, the first of them holding no
  major solar term (the sun's longitude a multiple of 30 degrees) is the leap month and repeats
  the number of the month before it. Coarse solar terms put the leap month of 1917, 1922 and
  1987 one month late: there the deciding term lies minutes from midnight.
Two new moons lie closer to midnight than the difference between dynamical and universal time
is known (2057-09-28 and 2097-08-07, under a minute before it); for them the published calendars
start the month on the following day, which the table follows.

Table entry: bits 23-20 leap month number (0 none), bits 19-7 month lengths in calendar order
(set = 30 days, first month in bit 19), bits 6-5 Gregorian month of the New Year, bits 4-0 its
day. Month list line: lunar year, Gregorian date of its New Year, then each month in calendar
order as number:length, a leap month as numberL:length.
"""
import bisect
import datetime
import math
import sys

import ephem

BEIJING = datetime.timedelta(hours=8)


def beijing_day(d):
    return (ephem.Date(d).datetime() + BEIJING).date()


def new_moon_beijing_day(d):
    moment = ephem.Date(d).datetime() + BEIJING
    if moment.hour == 23 and moment.minute == 59:  # see the header
        moment += datetime.timedelta(minutes=1)
    return moment.date()


def sun_longitude(d):
    s = ephem.Sun(d)
    return float(ephem.Ecliptic(ephem.Equatorial(s.g_ra, s.g_dec, epoch=d)).lon)


def solar_term(start, degrees):
    """The first moment after start when the sun's apparent longitude reaches degrees."""
    target = math.radians(degrees)

    def gap(d):
        return (sun_longitude(d) - target + math.pi) % (2 * math.pi) - math.pi

    lo = ephem.Date(start)
    hi = lo + 40
    while gap(lo) >= 0 or gap(hi) < 0:
        lo, hi = hi - 1, hi + 40
    for _ in range(60):
        mid = (lo + hi) / 2
        if gap(mid) < 0:
            lo = mid
        else:
            hi = mid
    return ephem.Date(hi)


def major_term_days(first_year, last_year):
    days = []
    d = ephem.Date('%d/1/1' % first_year)
    end = ephem.Date('%d/1/1' % (last_year + 1))
    while d < end:
        lon = math.degrees(sun_longitude(d))
        d = solar_term(d, (math.floor(lon / 30) + 1) * 30 % 360)
        days.append(beijing_day(d))
        d = ephem.Date(d + 20)
    return days


def new_moon_days(first_year, last_year):
    days = []
    d = ephem.Date('%d/11/1' % first_year)
    end = ephem.Date('%d/3/1' % (last_year + 1))
    while d < end:
        d = ephem.next_new_moon(d)
        days.append(new_moon_beijing_day(d))
        d = ephem.Date(d + 1)
    return days


def winter_solstice_day(year):
    return beijing_day(solar_term(ephem.Date('%d/12/1' % year), 270))


def numbered_months():
    """(first day, number, leap) of every month from the eleventh month of 1899 on."""
    moons = new_moon_days(1899, 2100)
    terms = major_term_days(1899, 2101)

    def month_of(day):
        return bisect.bisect_right(moons, day) - 1

    def has_major_term(i):
        k = bisect.bisect_left(terms, moons[i])
        return k < len(terms) and terms[k] < moons[i + 1]

    months = []
    for year in range(1899, 2100):
        first = month_of(winter_solstice_day(year))
        last = month_of(winter_solstice_day(year + 1))
        leap_at = None
        if last - first == 13:
            leap_at = next(i for i in range(first + 1, last) if not has_major_term(i))
        number = 11
        for i in range(first, last):
            if i > first and i != leap_at:
                number = number % 12 + 1
            months.append((moons[i], number, i == leap_at))
    months.append((moons[last], 11, False))
    return months


def lunar_years(months):
    """(New Year day, [(number, leap, length)]) of the lunar years 1901 to 2099."""
    for j, (start, number, leap) in enumerate(months):
        if number != 1 or leap or not 1901 <= start.year <= 2099:
            continue
        year = []
        k = j
        while True:
            year.append((months[k][1], months[k][2], (months[k + 1][0] - months[k][0]).days))
            k += 1
            if months[k][1] == 1 and not months[k][2]:
                break
        yield start, year


def main():
    years = list(lunar_years(numbered_months()))
    assert len(years) == 199
    if '--months' in sys.argv[1:]:
        for start, year in years:
            parts = ['%d%s:%d' % (n, 'L' if leap else '', length) for n, leap, length in year]
            print(start.year, start.isoformat(), ' '.join(parts))
        return
    print('// Generated by scripts/gen-lunar-table.py. Do not edit.')
    print('// One entry per lunar year 1901 to 2099, indexed by year - 1901.')
    entries = []
    for start, year in years:
        entry = start.month << 5 | start.day
        for position, (number, leap, length) in enumerate(year):
            assert length in (29, 30)
            if length == 30:
                entry |= 1 << (19 - position)
            if leap:
                entry |= number << 20
        entries.append('0x%06X,' % entry)
    for i in range(0, len(entries), 8):
        print(' '.join(entries[i:i + 8]))


if __name__ == '__main__':
    main()
