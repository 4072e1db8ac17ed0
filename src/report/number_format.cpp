#include "report/number_format.hpp"

#include <cmath>
#include <cstdio>

std::string format_number(double value, NumberFormat format)
{
    std::string text;
    if (std::isfinite(value)) {
        char spec[32];
        std::snprintf(spec, sizeof spec, "%%%s%s%d.%df", format.left_justify ? "-" : "",
                      format.space_for_sign ? " " : "", format.width, format.precision);
        char buffer[512];
        const int length = std::snprintf(buffer, sizeof buffer, spec, value);
        if (length >= 0 && static_cast<std::size_t>(length) < sizeof buffer)
            return std::string(buffer, static_cast<std::size_t>(length));
        // Only a value near the top of the double range with many decimals
        // gets here; size the buffer to it.
        text.resize(static_cast<std::size_t>(length) + 1);
        std::snprintf(text.data(), text.size(), spec, value);
        text.resize(static_cast<std::size_t>(length));
        return text;
    }

    if (std::signbit(value))
        text = "-";
    else if (format.space_for_sign)
        text = " ";
    text += std::isnan(value) ? "nan" : "inf";
    const std::size_t width = format.width > 0 ? static_cast<std::size_t>(format.width) : 0;
    if (text.size() < width)
        text.insert(format.left_justify ? text.size() : 0, width - text.size(), ' ');
    return text;
}
