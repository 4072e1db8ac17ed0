#pragma once

#include <cstddef>
#include <string>

// How a text file begins, as far as its encoding goes. A genotype file is
// plain text, ASCII or UTF-8; a UTF-8 byte-order mark before it (as some
// editors write) is passed over. A file saved as UTF-16 or UTF-32 - known
// by its byte-order mark, or by NUL bytes between the ASCII characters it
// begins with - cannot be read as such and is named for what it is.
struct TextStart {
    std::size_t skipped = 0;   // bytes of a UTF-8 byte-order mark
    std::string refused;       // "UTF-16" or "UTF-32", or empty
};

// From the first bytes of the file, as many as the caller has read.
TextStart inspect_text_start(const unsigned char* bytes, std::size_t size);
