/*
 * Builds the header line from a std::tm, whose months count from 0 and years from 1900, so 4 and
 * 124 print as 5 and 2024.
 */
#include "report/report_header.hpp"

std::string report_header_line(const std::string& input_name, const std::tm& local)
{
    return "INPUT FILE: " + input_name + "  DATE: " + std::to_string(local.tm_mday) + "-" +
           std::to_string(local.tm_mon + 1) + "-" + std::to_string(local.tm_year + 1900) +
           "  TIME: " + std::to_string(local.tm_hour) + ":" + std::to_string(local.tm_min) + "\n\n";
}
