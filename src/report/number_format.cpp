#include "report/number_format.hpp"

#include <cmath>
#include <cstdio>

std::string format_number(double value, NumberFormat format)
{
    std::string text;
    if (std::isfinite(value)) {
        // The width goes in only when there is one: "%0.3f" would read the
        // zero as the zero-padding flag.
        char width[16] = "";
        if (format.width > 0)
            std::snprintf(width, sizeof width, "%d", format.width);
        char spec[48];
        std::snprintf(spec, sizeof spec, "%%%s%s%s.%df", format.left_justify ? "-" : "",
                      format.space_for_sign ? " " : "", width, format.precision);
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
