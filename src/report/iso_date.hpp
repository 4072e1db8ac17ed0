#pragma once

#include <ctime>
#include <string>

// A local time as ISO 8601 with its offset from UTC:
// 2026-12-20T09:31:56+01:00.
std::string iso_8601(const std::tm& local, long utc_offset_seconds);
