/*
 * Appends a number to the stretch by way of a local array.
 */
#include "report/report_text.hpp"

void ReportText::number(double value, NumberFormat format)
{
    char room[number_room];
    const std::size_t length = format_number_into(room, value, format);
    // A length of 0 sends the value through the string-returning formatter instead.
    if (length != 0)
        bytes_.append(room, length);
    else
        bytes_.append(format_number(value, format));
}
