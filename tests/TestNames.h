// Readable names for the cases of parameterised tests, so gtest and ctest
// print "slow_6_units_a_second" instead of the bytes of the parameter:
//   INSTANTIATE_TEST_SUITE_P(Speeds, FastSwipe, testing::Values(...), NameFromWhat{});
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

// Letters and digits kept, every other run of characters one underscore.
inline std::string testNameOf(const std::string& text) {
    std::string name;
    for (unsigned char c : text) {
        if (std::isalnum(c)) {
            name += static_cast<char>(c);
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name.empty() ? "unnamed" : name;
}

// For parameters with a `what` text.
struct NameFromWhat {
    template <class T>
    std::string operator()(const testing::TestParamInfo<T>& info) const {
        return testNameOf(info.param.what);
    }
};
