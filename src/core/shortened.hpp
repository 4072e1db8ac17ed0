#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A name or an answer as a message quotes it: whole up to 200 bytes, else
// its first 200 bytes and "...", so that a runaway answer (a file pasted
// into the dialogue) never floods standard error. The cut is moved back to
// the start of a UTF-8 character rather than splitting one.
inline std::string shortened(std::string_view text)
{
    constexpr std::size_t longest = 200;
    if (text.size() <= longest)
        return std::string(text);
    std::size_t cut = longest;
    // A UTF-8 character is at most four bytes: at most three are stepped over.
    for (int back = 0; back < 3 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++back)
        --cut;
    return std::string(text.substr(0, cut)) + "...";
}
