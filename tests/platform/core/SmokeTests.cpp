/*
 * Checks that a fresh engine counts three frames and has an active scene named "Empty".
 */
#include <gtest/gtest.h>

#include "TestContext.h"

TEST(EngineSmoke, RunsFramesOnAnEmptyScene) {
    TestContext context;
    context.run(3);
    EXPECT_EQ(context.engine->frame(), 3u);
    ASSERT_NE(context.engine->scenes().activeScene(), nullptr);
    EXPECT_EQ(context.engine->scenes().activeScene()->name(), "Empty");
}
