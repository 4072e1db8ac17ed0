#include "input/text_encoding.hpp"

#include <algorithm>
#include <cstring>

namespace {

bool starts_with(const unsigned char* bytes, std::size_t size, const char* mark, std::size_t mark_size)
{
    return size >= mark_size && std::memcmp(bytes, mark, mark_size) == 0;
}

// ASCII text saved as UTF-16 or UTF-32 without a mark: every character
// one ASCII byte with one or three NUL bytes after it (little-endian) or
// before it (big-endian). Looked for in the first few characters only, and
// at least two of them, so that a stray NUL in a plain file is left to the
// reader, which refuses it as such.
bool widened_ascii(const unsigned char* bytes, std::size_t size, std::size_t width, bool big_endian)
{
    constexpr std::size_t characters_looked_at = 8;
    const std::size_t characters = std::min(size / width, characters_looked_at);
    if (characters < 2)
        return false;
    for (std::size_t c = 0; c < characters; ++c) {
        const unsigned char* unit = bytes + c * width;
        const std::size_t ascii_at = big_endian ? width - 1 : 0;
        for (std::size_t at = 0; at < width; ++at) {
            // The other bytes of a unit are NUL: a byte of 0x80 or more
            // there is UTF-8 or some 8-bit text, not a wide character.
            const bool fits = at == ascii_at ? unit[at] != 0 && unit[at] < 0x80 : unit[at] == 0;
            if (!fits)
                return false;
        }
    }
    return true;
}

std::string widened_encoding(const unsigned char* bytes, std::size_t size)
{
    if (widened_ascii(bytes, size, 4, false) || widened_ascii(bytes, size, 4, true))
        return "UTF-32";
    if (widened_ascii(bytes, size, 2, false) || widened_ascii(bytes, size, 2, true))
        return "UTF-16";
    return {};
}

}  // namespace

TextStart inspect_text_start(const unsigned char* bytes, std::size_t size)
{
    TextStart start;
    // UTF-32 first: its little-endian mark begins like UTF-16's.
    if (starts_with(bytes, size, "\xFF\xFE\0\0", 4) || starts_with(bytes, size, "\0\0\xFE\xFF", 4)) {
        start.refused = "UTF-32";
        return start;
    }
    if (starts_with(bytes, size, "\xFF\xFE", 2) || starts_with(bytes, size, "\xFE\xFF", 2)) {
        start.refused = "UTF-16";
        return start;
    }
    if (starts_with(bytes, size, "\xEF\xBB\xBF", 3))
        start.skipped = 3;
    start.refused = widened_encoding(bytes + start.skipped, size - start.skipped);
    return start;
}
