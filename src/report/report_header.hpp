#pragma once

#include <ctime>
#include <string>

// "INPUT FILE: name  DATE: d-m-yyyy  TIME: h:m" and an empty line, numbers
// without leading zeros, from the local time.
std::string report_header_line(const std::string& input_name, const std::tm& local);
