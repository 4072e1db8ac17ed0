// The page's text: names escaped so that none can open a tag or end an
// attribute, numbers rounded for reading, coordinates to hundredths.

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

#include "report/html_text.hpp"

namespace {

// Feeds fixed inputs to the escaping function and to the functions that append numbers, and
// compares the exact text. The number tables mix ordinary values with rounding edges and values
// that are not finite, since each function has its own way of showing those.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Lets a function that appends to a string be tested as if it returned one; the string starts
// empty on each call.
template <typename Append, typename... Args>
std::string text(Append append, Args... args)
{
    std::string out;
    append(out, args...);
    return out;
}

TEST(HtmlText, MarkupInNamesIsEscaped)
{
    EXPECT_EQ(escaped("Sal01"), "Sal01");
    EXPECT_EQ(escaped("<b>&\"x'</b>"), "&lt;b&gt;&amp;&quot;x&#39;&lt;/b&gt;");
    // The literal is split because a hex escape would otherwise take the following c as another
    // digit. Each control character becomes one space.
    EXPECT_EQ(escaped("a\tb\x01" "c\x7f"), "a b c ");
    // Bytes of UTF-8 characters pass as they are.
    EXPECT_EQ(escaped("\xc3\xa9t\xc3\xa9"), "\xc3\xa9t\xc3\xa9");
}

TEST(HtmlText, NumbersForReading)
{
    // The tie 2.5 goes to the even 2, and -0.0004 loses its sign once it rounds to zero.
    const struct {
        double value;
        int decimals;
        const char* shown;
    } fixed[] = {
        {0.6818182, 3, "0.682"}, {-0.0357, 3, "-0.036"}, {11.0, 0, "11"}, {2.5, 0, "2"},
        {-0.0004, 3, "0.000"},   {0.05, 2, "0.05"},       {nan, 3, "NA"},  {-inf, 2, "NA"},
    };
    for (const auto& c : fixed)
        EXPECT_EQ(text(append_fixed, c.value, c.decimals), c.shown) << c.value;

    const struct {
        double value;
        const char* shown;
    } p_values[] = {
        {0.87654, "0.877"}, {0.05, "0.05"}, {0.0031234, "0.00312"}, {2.1e-07, "2.1e-07"},
        {1.0, "1"},         {0.0, "0"},     {nan, "NA"},
    };
    for (const auto& c : p_values)
        EXPECT_EQ(text(append_p_value, c.value), c.shown) << c.value;
}

TEST(HtmlText, CoordinatesToHundredths)
{
    // Values that are not finite become 0 here, not NA, and large values keep plain decimals
    // without an exponent.
    const struct {
        double value;
        const char* shown;
    } cases[] = {
        {12.5, "12.5"},  {-3.0, "-3"},      {0.07, "0.07"},     {0.004, "0"},        {-0.004, "0"},
        {0.005, "0.01"}, {199.999, "200"},  {-12.345, "-12.35"}, {1e6 + 0.25, "1000000.25"},
        {nan, "0"},      {inf, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(append_coordinate, c.value), c.shown) << c.value;
}

}  // namespace
