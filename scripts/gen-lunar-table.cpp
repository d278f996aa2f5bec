// Writes app/LunarYearTable.inc: one 32-bit entry per lunar year 1901 to 2099.
// Run once when the table needs regenerating:
//   g++ -std=c++20 -O2 scripts/gen-lunar-table.cpp $(pkg-config --cflags --libs icu-i18n)
//       -o /tmp/gen-lunar-table
//   /tmp/gen-lunar-table > app/LunarYearTable.inc
//
// Sources. ICU's Chinese calendar gives the numbering of the months (which month is the
// inserted leap month). Its new-moon computation is coarse, though: it misplaces new moons
// that fall up to a quarter of an hour from midnight in Beijing (1954, 1999, 2027, 2030 …). The
// first day of every month is therefore taken from the new moons of Meeus, Astronomical
// Algorithms, chapter 49 (seconds of accuracy), turned into Beijing time (UTC+8) with the
// Espenak-Meeus ΔT polynomials. Two new moons lie closer to midnight than ΔT is known
// (2057-09-28 and 2097-08-07, under a minute); for them the published calendars start the
// month on the following day, which the table follows.
//
// Entry layout: bits 23-20 leap month number (0 none), bits 19-7 month lengths in calendar
// order (set = 30 days, first month in bit 19), bits 6-5 Gregorian month of the New Year,
// bits 4-0 its day.
#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

void check(UErrorCode status, const char* what) {
    if (U_FAILURE(status)) {
        std::fprintf(stderr, "%s: %s\n", what, u_errorName(status));
        std::exit(1);
    }
}

// Days from 1970-01-01 of a Gregorian date, and back.
long daysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + long(doe) - 719468;
}

void civilFromDays(long z, int& y, int& m, int& d) {
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = int(yoe) + int(era * 400);
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y += m <= 2;
}

double deltaT(double y) {
    double t;
    if (y < 1920) {
        t = y - 1900;
        return -2.79 + 1.494119 * t - 0.0598939 * t * t + 0.0061966 * t * t * t -
               0.000197 * t * t * t * t;
    }
    if (y < 1941) {
        t = y - 1920;
        return 21.20 + 0.84493 * t - 0.076100 * t * t + 0.0020936 * t * t * t;
    }
    if (y < 1961) {
        t = y - 1950;
        return 29.07 + 0.407 * t - t * t / 233 + t * t * t / 2547;
    }
    if (y < 1986) {
        t = y - 1975;
        return 45.45 + 1.067 * t - t * t / 260 - t * t * t / 718;
    }
    if (y < 2005) {
        t = y - 2000;
        return 63.86 + 0.3345 * t - 0.060374 * t * t + 0.0017275 * t * t * t +
               0.000651814 * std::pow(t, 4) + 0.00002373599 * std::pow(t, 5);
    }
    if (y < 2050) {
        t = y - 2000;
        return 62.92 + 0.32217 * t + 0.005589 * t * t;
    }
    const double u = (y - 1820) / 100;
    return -20 + 32 * u * u - 0.5628 * (2150 - y);
}

// Julian Ephemeris Day of the new moon of lunation k (k = 0 near 2000-01-06).
double newMoonJde(int k) {
    const double T = k / 1236.85;
    const double T2 = T * T, T3 = T2 * T, T4 = T3 * T;
    double jde = 2451550.09766 + 29.530588861 * k + 0.00015437 * T2 - 0.000000150 * T3 +
                 0.00000000073 * T4;
    const double E = 1 - 0.002516 * T - 0.0000074 * T2;
    const auto rad = [](double deg) { return deg * M_PI / 180.0; };
    const double M = rad(2.5534 + 29.10535670 * k - 0.0000014 * T2 - 0.00000011 * T3);
    const double Mp = rad(201.5643 + 385.81693528 * k + 0.0107582 * T2 + 0.00001238 * T3 -
                          0.000000058 * T4);
    const double F = rad(160.7108 + 390.67050284 * k - 0.0016118 * T2 - 0.00000227 * T3 +
                         0.000000011 * T4);
    const double O = rad(124.7746 - 1.56375588 * k + 0.0020672 * T2 + 0.00000215 * T3);
    using std::sin;
    jde += -0.40720 * sin(Mp) + 0.17241 * E * sin(M) + 0.01608 * sin(2 * Mp) +
           0.01039 * sin(2 * F) + 0.00739 * E * sin(Mp - M) - 0.00514 * E * sin(Mp + M) +
           0.00208 * E * E * sin(2 * M) - 0.00111 * sin(Mp - 2 * F) - 0.00057 * sin(Mp + 2 * F) +
           0.00056 * E * sin(2 * Mp + M) - 0.00042 * sin(3 * Mp) + 0.00042 * E * sin(M + 2 * F) +
           0.00038 * E * sin(M - 2 * F) - 0.00024 * E * sin(2 * Mp - M) - 0.00017 * sin(O) -
           0.00007 * sin(Mp + 2 * M) + 0.00004 * sin(2 * Mp - 2 * F) + 0.00004 * sin(3 * M) +
           0.00003 * sin(Mp + M - 2 * F) + 0.00003 * sin(2 * Mp + 2 * F) -
           0.00003 * sin(Mp + M + 2 * F) + 0.00003 * sin(Mp - M + 2 * F) -
           0.00002 * sin(Mp - M - 2 * F) - 0.00002 * sin(3 * Mp + M) + 0.00002 * sin(4 * Mp);
    const double planetary[14][3] = {
        {299.77, 0.107408, 0.000325}, {251.88, 0.016321, 0.000165}, {251.83, 26.651886, 0.000164},
        {349.42, 36.412478, 0.000126}, {84.66, 18.206239, 0.000110}, {141.74, 53.303771, 0.000062},
        {207.14, 2.453732, 0.000060}, {154.84, 7.306860, 0.000056}, {34.52, 27.261239, 0.000047},
        {207.19, 0.121824, 0.000042}, {291.34, 1.844379, 0.000040}, {161.72, 24.198154, 0.000037},
        {239.56, 25.513099, 0.000035}, {331.55, 3.592518, 0.000023}};
    for (int i = 0; i < 14; ++i) {
        double arg = planetary[i][0] + planetary[i][1] * k;
        if (i == 0)
            arg -= 0.009173 * T2;
        jde += planetary[i][2] * sin(rad(arg));
    }
    return jde;
}

// Day number (days from 1970-01-01) in Beijing time of the new moon of lunation k.
long newMoonBeijingDay(int k) {
    const double jde = newMoonJde(k);
    const double yearApprox = 2000 + (jde - 2451545.0) / 365.25;
    const double jdUt = jde - deltaT(yearApprox) / 86400.0;
    const double unixDays = jdUt - 2440587.5 + 8.0 / 24.0;
    long day = long(std::floor(unixDays));
    // Under a minute from midnight: beyond what ΔT allows; the published calendars take the
    // following day (see the header).
    const double minutes = (unixDays - std::floor(unixDays)) * 1440.0;
    if (minutes > 1439.0)
        day += 1;
    return day;
}

struct Month {
    int number = 0;
    bool leap = false;
    long start = 0; // day number of its first day
};

} // namespace

int main() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone("Asia/Shanghai"));
    icu::GregorianCalendar greg(*zone, status);
    check(status, "gregorian");
    std::unique_ptr<icu::Calendar> chinese(icu::Calendar::createInstance(
        zone->clone(), icu::Locale("zh_CN@calendar=chinese"), status));
    check(status, "chinese");

    // ICU's months with their numbering, 1900 to 2100.
    std::vector<Month> icuMonths;
    greg.clear();
    greg.set(1900, UCAL_JANUARY, 1, 12, 0, 0);
    for (;;) {
        const int gy = greg.get(UCAL_YEAR, status);
        const int gm = greg.get(UCAL_MONTH, status) + 1;
        const int gd = greg.get(UCAL_DATE, status);
        check(status, "gregorian fields");
        if (gy == 2101)
            break;
        chinese->setTime(greg.getTime(status), status);
        const int date = chinese->get(UCAL_DATE, status);
        if (date == 1)
            icuMonths.push_back({chinese->get(UCAL_MONTH, status) + 1,
                                 chinese->get(UCAL_IS_LEAP_MONTH, status) != 0,
                                 daysFromCivil(gy, gm, gd)});
        check(status, "chinese fields");
        greg.add(UCAL_DATE, 1, status);
        check(status, "advance");
    }

    // Every month keeps its number and leap mark; its first day is the new moon's day.
    const int kFirst = int(std::floor((1900 - 2000) * 12.3685)) - 2;
    int k = kFirst;
    std::vector<Month> months;
    for (const Month& m : icuMonths) {
        while (newMoonBeijingDay(k) < m.start - 1)
            ++k;
        const long day = newMoonBeijingDay(k);
        if (std::labs(day - m.start) > 1) {
            std::fprintf(stderr, "no new moon near month starting on day %ld\n", m.start);
            return 1;
        }
        months.push_back({m.number, m.leap, day});
        ++k;
    }

    std::printf("// Generated by scripts/gen-lunar-table.cpp. Do not edit.\n");
    std::printf("// One entry per lunar year 1901 to 2099, indexed by year - 1901.\n");
    int written = 0;
    for (size_t i = 0; i < months.size(); ++i) {
        const Month& s = months[i];
        int gy, gm, gd;
        civilFromDays(s.start, gy, gm, gd);
        if (s.number != 1 || s.leap || gy < 1901 || gy > 2099)
            continue;
        unsigned entry = 0;
        int leapMonth = 0;
        int position = 0;
        for (size_t j = i;; ++j, ++position) {
            if (j + 1 >= months.size()) {
                std::fprintf(stderr, "walk ended inside lunar year %d\n", gy);
                return 1;
            }
            if (j > i && months[j].number == 1 && !months[j].leap)
                break;
            const long length = months[j + 1].start - months[j].start;
            if (months[j].leap)
                leapMonth = months[j].number;
            if (length == 30)
                entry |= 1u << (19 - position);
            else if (length != 29) {
                std::fprintf(stderr, "month of %ld days in lunar year %d\n", length, gy);
                return 1;
            }
        }
        entry |= unsigned(leapMonth) << 20 | unsigned(gm) << 5 | unsigned(gd);
        std::printf("0x%06X,%s", entry, (written % 8 == 7) ? "\n" : " ");
        ++written;
    }
    if (written % 8 != 0)
        std::printf("\n");
    if (written != 199) {
        std::fprintf(stderr, "expected 199 years, wrote %d\n", written);
        return 1;
    }
    return 0;
}
