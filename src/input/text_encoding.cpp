#include "input/text_encoding.hpp"

#include <cstring>

namespace {

bool starts_with(const unsigned char* bytes, std::size_t size, const char* mark, std::size_t mark_size)
{
    return size >= mark_size && std::memcmp(bytes, mark, mark_size) == 0;
}

bool is_ascii_letter(unsigned char b) { return static_cast<unsigned char>((b | 0x20) - 'a') < 26; }

// Letters of the first line standing one or three NUL bytes apart, as the
// ASCII characters of UTF-16 and UTF-32 text do in either byte order:
// "L\0o\0c" or "L\0\0\0o". Other runs of NULs are left to the reader,
// which refuses a NUL byte as such.
std::string nul_spaced_letters(const unsigned char* bytes, std::size_t size)
{
    for (std::size_t at = 0; at < size && bytes[at] != '\n'; ++at) {
        if (!is_ascii_letter(bytes[at]))
            continue;
        std::size_t nuls = 0;
        while (at + 1 + nuls < size && bytes[at + 1 + nuls] == 0)
            ++nuls;
        if ((nuls == 1 || nuls == 3) && at + 1 + nuls < size && is_ascii_letter(bytes[at + 1 + nuls]))
            return nuls == 1 ? "UTF-16" : "UTF-32";
    }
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
    start.refused = nul_spaced_letters(bytes + start.skipped, size - start.skipped);
    return start;
}
