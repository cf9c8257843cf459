#include <gtest/gtest.h>

#include "TestContext.h"
#include "game/FacingFlip.h"
#include "platform/presentation/SpriteRenderer.h"

using Tarnel::FacingFlip;

// The turn about the vertical axis mirrors every sprite of the object; a
// turn towards the viewer keeps the side it faced last.
TEST(FacingFlip, TurnsAboutTheVerticalAxisMirrorTheSprites) {
    TestContext context;
    GameObject& visual = GameObject::Create("Visual");
    visual.AddComponent<FacingFlip>();
    SpriteRenderer& body = visual.AddComponent<SpriteRenderer>();
    SpriteRenderer& face = visual.AddComponent<SpriteRenderer>();
    struct Step {
        float yaw;
        bool mirrored;
    };
    const Step steps[] = {{90, true}, {0, true}, {-90, false}, {30, false}, {450, true}, {270, false}};
    for (const Step& step : steps) {
        visual.transform().setLocalEulerAngles({0, step.yaw, 0});
        context.run(1);
        EXPECT_EQ(body.flipX, step.mirrored) << "yaw " << step.yaw;
        EXPECT_EQ(face.flipX, step.mirrored) << "yaw " << step.yaw;
    }
}
