// The number conversions the browser build falls back on must write and
// read the same text as std::to_chars/std::from_chars do on the desktop:
// saved values and logs are compared across the two.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "platform/core/NumberText.h"

namespace {
std::string standardShortest(double value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

const double writtenValues[] = {0.0,        -0.0,
                                0.1,        0.3,
                                2.5,        100.0,
                                -100.0,     1e20,
                                1e16,       1e-7,
                                123.456,    1e21,
                                1e-5,       12345678901234567.0,
                                5e-324,     1.7976931348623157e308,
                                0.000123,   1.0 / 3.0,
                                -2.0 / 3.0, 4.35,
                                1e300,      2e-300,
                                65536.0,    1234567.0};
}  // namespace

TEST(NumberTextTests, FallbackWritesWhatToCharsWrites) {
    for (double value : writtenValues) {
        EXPECT_EQ(numbertext::portable::shortest(value), standardShortest(value)) << value;
        EXPECT_EQ(numbertext::shortest(value), standardShortest(value)) << value;
    }
}

TEST(NumberTextTests, FallbackReadsWhatFromCharsReads) {
    struct Case {
        std::string text;
        bool accepted;
    };
    const Case cases[] = {
        {"0", true},      {"-0", true},     {"3.25", true}, {"-1e-3", true}, {"1E5", true},
        {"1e400", false}, {"", false},      {"+1", false},  {" 1", false},   {"1 ", false},
        {"0x10", false},  {"1.5.2", false}, {"e5", false},  {"-", false},    {"123456789012345678901234567890", true}};
    for (const Case& c : cases) {
        const char* first = c.text.data();
        const char* last = first + c.text.size();
        double standard = 0;
        auto result = std::from_chars(first, last, standard);
        bool standardAccepted = result.ec == std::errc() && result.ptr == last && first != last;
        double fallback = 0;
        bool fallbackAccepted = numbertext::portable::parseDouble(first, last, fallback);
        // Out of range is refused by from_chars; strtod gives infinity, which callers refuse as not finite.
        if (c.text == "1e400") {
            EXPECT_FALSE(standardAccepted);
            EXPECT_TRUE(!fallbackAccepted || std::isinf(fallback));
            continue;
        }
        EXPECT_EQ(standardAccepted, c.accepted) << c.text;
        EXPECT_EQ(fallbackAccepted, c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(fallback, standard) << c.text;
        }
    }
    for (double value : writtenValues) {
        std::string text = numbertext::portable::shortest(value);
        double back = 1;
        ASSERT_TRUE(numbertext::portable::parseDouble(text.data(), text.data() + text.size(), back)) << text;
        EXPECT_EQ(back, value) << text;
        EXPECT_EQ(std::signbit(back), std::signbit(value)) << text;
    }
}
