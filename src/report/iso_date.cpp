/*
 * Formats a calendar time and its UTC offset as one timestamp.
 */
#include "report/iso_date.hpp"

#include <cstdio>

std::string iso_8601(const std::tm& t, long utc_offset_seconds)
{
    // The sign is printed separately: -12600 seconds gives 210 minutes, written "-03:30".
    const long offset_minutes = (utc_offset_seconds < 0 ? -utc_offset_seconds : utc_offset_seconds) / 60;
    char date[64];
    std::snprintf(date, sizeof date, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, utc_offset_seconds < 0 ? '-' : '+',
                  offset_minutes / 60, offset_minutes % 60);
    return date;
}
