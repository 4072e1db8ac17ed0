// The one Shell sort of the program: halving gaps over positions 0..n-1,
// every exchange carrying what travels with the key.

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/shell_sort.hpp"

namespace {

// Each value starts as its symbol's position, so the values show where
// every exchange took the symbol.
TEST(ShellSort, OrdersByUnsignedCodeAndCarriesTheValuesAlong)
{
    struct Case {
        std::string symbols;
        std::string sorted;
        std::vector<int> carried;
    };
    std::string alphabet;
    for (char c = 'A'; c <= 'Z'; ++c)
        alphabet += c;
    for (char c = 'a'; c <= 'z'; ++c)
        alphabet += c;
    std::vector<int> backwards;
    for (int k = 51; k >= 0; --k)
        backwards.push_back(k);
    const Case cases[] = {
        {"", "", {}},
        {"B", "B", {0}},
        {"AB", "AB", {0, 1}},
        {"BA", "AB", {1, 0}},
        {"baBA.", ".ABab", {4, 3, 2, 1, 0}},  // '.' before capitals before small letters
        {"aZ", "Za", {1, 0}},
        {"\xC4" "A", "A\xC4", {1, 0}},         // codes compared unsigned
        {std::string(alphabet.rbegin(), alphabet.rend()), alphabet, backwards},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.symbols + "\"");
        std::string symbols = c.symbols;
        std::vector<int> values;
        for (std::size_t k = 0; k < symbols.size(); ++k)
            values.push_back(static_cast<int>(k));
        shell_sort(
            static_cast<int>(symbols.size()),
            [&](int i, int j) {
                return static_cast<unsigned char>(symbols[static_cast<std::size_t>(i)]) >
                       static_cast<unsigned char>(symbols[static_cast<std::size_t>(j)]);
            },
            [&](int i, int j) {
                std::swap(symbols[static_cast<std::size_t>(i)], symbols[static_cast<std::size_t>(j)]);
                std::swap(values[static_cast<std::size_t>(i)], values[static_cast<std::size_t>(j)]);
            });
        EXPECT_EQ(symbols, c.sorted);
        EXPECT_EQ(values, c.carried);
    }
}

// Equal keys are never exchanged, and where they end up follows from the
// gap sequence: with gaps 2 then 1 the copies (3, 1, 1, 2) sort as the
// method's DrawAlleles rows do, the two 1s keeping their order.
TEST(ShellSort, EqualKeysStayWhereTheGapsLeaveThem)
{
    std::vector<int> keys = {3, 1, 1, 2};
    std::vector<char> tags = {'a', 'b', 'c', 'd'};
    int exchanges = 0;
    shell_sort(
        4, [&](int i, int j) { return keys[static_cast<std::size_t>(i)] > keys[static_cast<std::size_t>(j)]; },
        [&](int i, int j) {
            ++exchanges;
            std::swap(keys[static_cast<std::size_t>(i)], keys[static_cast<std::size_t>(j)]);
            std::swap(tags[static_cast<std::size_t>(i)], tags[static_cast<std::size_t>(j)]);
        });
    EXPECT_EQ(keys, (std::vector<int>{1, 1, 2, 3}));
    EXPECT_EQ(tags, (std::vector<char>{'c', 'b', 'd', 'a'}));
    EXPECT_EQ(exchanges, 2);
}

}  // namespace
