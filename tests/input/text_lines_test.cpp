// The line reader of the text tables: LF, CR LF and lone CR line ends read
// alike wherever they fall, also when a CR LF pair is split between two
// blocks read from the file, and a byte order mark is dropped.

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "input/text_lines.hpp"
#include "support/run_binary.hpp"

namespace {

std::vector<std::string> lines_of(const std::string& bytes)
{
    ScratchDir dir;
    write_file(dir / "t.csv", bytes);
    TextLines lines((dir / "t.csv").string(), "table");
    std::vector<std::string> got;
    std::string_view line;
    while (lines.next(line)) {
        got.emplace_back(line);
        EXPECT_EQ(lines.line_number(), static_cast<std::int64_t>(got.size()));
    }
    return got;
}

TEST(TextLines, EveryLineEndReadsAlike)
{
    const std::vector<std::string> expected = {"a,b", "", "c", "d"};
    for (const char* end : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(end)));
        std::string text;
        for (const std::string& line : expected)
            text += line + end;
        EXPECT_EQ(lines_of(text), expected);
        EXPECT_EQ(lines_of(text.substr(0, text.size() - std::string(end).size())), expected) << "no final line end";
        EXPECT_EQ(lines_of("\xEF\xBB\xBF" + text), expected) << "after a byte order mark";
    }
    EXPECT_EQ(lines_of("a\r\rb\n\rc"), (std::vector<std::string>{"a", "", "b", "", "c"}));
    EXPECT_EQ(lines_of(""), std::vector<std::string>{});
}

// The first block read is 256 KiB: a line end at its last byte, whether
// CR LF or a lone CR, must give the lines it gives anywhere else.
TEST(TextLines, LineEndsAtTheEndOfABlockReadAlike)
{
    const std::size_t block = std::size_t{1} << 18;
    for (const char* end : {"\r\n", "\r", "\n"}) {
        for (std::size_t shift = 0; shift < 3; ++shift) {
            SCOPED_TRACE(::testing::PrintToString(std::string(end)) + " shifted by " + std::to_string(shift));
            const std::string first(block - 1 - shift, 'x');
            const std::vector<std::string> expected = {first, "next", std::string(block + 7, 'y'), "last"};
            std::string text;
            for (const std::string& line : expected)
                text += line + end;
            EXPECT_EQ(lines_of(text), expected);
        }
    }
}

TEST(CellSplitter, QuotesBlanksAndEmptyCells)
{
    CellSplitter splitter;
    std::vector<std::string_view> cells;
    std::size_t bad = 0;
    ASSERT_TRUE(splitter.split(" a , \"b,\"\"c\"\" \" ,,\t\"\"", ',', cells, bad));
    EXPECT_EQ(cells, (std::vector<std::string_view>{"a", "b,\"c\" ", "", ""}));
    ASSERT_TRUE(splitter.split("a\t b \t", '\t', cells, bad));
    EXPECT_EQ(cells, (std::vector<std::string_view>{"a", "b", ""}));
    EXPECT_FALSE(splitter.split("a,\"b", ',', cells, bad));
    EXPECT_EQ(bad, 2u);
    EXPECT_FALSE(splitter.split("a,b,\"c\"d", ',', cells, bad));
    EXPECT_EQ(bad, 3u);
}

}  // namespace
