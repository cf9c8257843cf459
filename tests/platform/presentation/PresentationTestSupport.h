// Shared helpers of the presentation tests: a headless engine on a fixture
// scene, and colour comparison with a tolerance for blending and rounding.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TestContext.h"
#include "platform/presentation/Presentation.h"

inline void loadPresentationFixture(TestContext& context, const std::string& name) {
    context.engine->scenes().loadFileNow(TestContext::fixture("presentation/" + name));
}

inline ::testing::AssertionResult colourNear(Color actual, Color expected, float tolerance = 0.02f) {
    bool near = std::fabs(actual.r - expected.r) <= tolerance && std::fabs(actual.g - expected.g) <= tolerance &&
                std::fabs(actual.b - expected.b) <= tolerance;
    if (near) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour (" << actual.r << ", " << actual.g << ", " << actual.b
                                         << ") instead of (" << expected.r << ", " << expected.g << ", " << expected.b
                                         << ")";
}
