#include "input/text_encoding.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Start {
    const char* name;
    std::string bytes;
    std::size_t skipped;
    const char* refused;
};

void PrintTo(const Start& s, std::ostream* os) { *os << s.name; }

class TextStarts : public testing::TestWithParam<Start> {};

TEST_P(TextStarts, AreNamedForTheirEncoding)
{
    const Start& s = GetParam();
    const TextStart start =
        inspect_text_start(reinterpret_cast<const unsigned char*>(s.bytes.data()), s.bytes.size());
    EXPECT_EQ(start.skipped, s.skipped);
    EXPECT_EQ(start.refused, s.refused);
}

using namespace std::string_literals;

// Wide text is ASCII with NUL bytes between; 8-bit text (Latin-1 names,
// UTF-8 letters, bytes a caller wrote) that alternates with ASCII is still
// a plain file for the reader to judge.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextStarts,
    testing::Values(Start{"ascii", "L1 L2\nAABB ABCD\n", 0, ""},
                    Start{"utf8_mark", "\xEF\xBB\xBFL1 L2\n", 3, ""},
                    Start{"utf16_mark", "\xFF\xFEL\0001\0"s, 0, "UTF-16"},
                    Start{"utf32_mark", "\xFF\xFE\0\0L\0\0\0"s, 0, "UTF-32"},
                    Start{"utf16_without_mark", "L\0001\0 \0L\0002\0"s, 0, "UTF-16"},
                    Start{"utf16_big_endian_without_mark", "\0L\0001\0 \0L"s, 0, "UTF-16"},
                    Start{"utf32_without_mark", "L\0\0\0001\0\0\0"s, 0, "UTF-32"},
                    Start{"latin1_letters_between_ascii", "L\xE9L\xE9L\xE9L\xE9 L2\n", 0, ""},
                    Start{"high_bytes_between_ascii", " \xBBS\xEF" "2\xBFo\xCC" "2\xBFo\xCC\n", 0, ""},
                    Start{"high_bytes_before_ascii", "\xBB" "S\xEF" "2\xBF" "o\xCC" "2\n", 0, ""}),
    [](const testing::TestParamInfo<Start>& info) { return std::string(info.param.name); });

}  // namespace
