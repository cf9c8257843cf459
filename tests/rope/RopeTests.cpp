// The rope chain: where links go, how they are joined, who owns what, when a
// rope fades, and what a cut leaves behind.
#include <gtest/gtest.h>

#include <vector>

#include <string>
#include "RopeTestSupport.h"
#include "game/ITrigerable.h"
#include "platform/physics/HingeJoint2D.h"

using Tarnel::Rope;

namespace {

// Compares x and y within 1e-4 and leaves z out, so a link at the wrong depth would still pass.
// The object's name is printed on failure, which tells the links of one chain apart.
void expectAt(const GameObject& object, Vector3 expected) {
    Vector3 p = object.transform().position();
    EXPECT_NEAR(p.x, expected.x, 1e-4f) << object.name();
    EXPECT_NEAR(p.y, expected.y, 1e-4f) << object.name();
}

// Drops the first and last entries of the chain list, which are the two anchors. The bound is
// written i + 1 < size because size() - 1 would wrap around on an empty list; a list of two or
// fewer entries gives an empty result. The raw pointers hold only as long as the rope's links do.
std::vector<GameObject*> links(const Rope& rope) {
    std::vector<GameObject*> found;
    const auto& list = rope.ChainList();
    for (size_t i = 1; i + 1 < list.size(); ++i) found.push_back(list[i].get());
    return found;
}

// Dereferences without a check, so the caller must know that the object has a joint. The test
// below asserts this for anchor B before it asks.
HingeJoint2D& jointOf(const GameObject& link) { return *link.GetComponent<HingeJoint2D>(); }

// Stands in for a triggerable object: added to an anchor, it counts how often a cut reaches that
// anchor.
class Counter : public Behaviour, public Tarnel::ITrigerable {
public:
    void Trigger() override { ++count; }
    int count = 0;
};

TEST(RopeGeneration, FiveAndAHalfUnitsAtSpacingOneGiveSixLinksAtFifths) {
    RopeLab lab;
    GameObject& a = lab.anchor("A", {0, 5.5f, 0}, "Node", Body::Kinematic);
    GameObject& b = lab.anchor("B", {0, 0, 0});
    Rope& rope = lab.rope(a, b);

    // Six links plus the two anchors, which the list holds at its ends.
    ASSERT_EQ(rope.ChainList().size(), 8u);
    EXPECT_EQ(rope.ChainList().front().get(), &a);
    EXPECT_EQ(rope.ChainList().back().get(), &b);
    std::vector<GameObject*> chain = links(rope);
    // The first and last links sit on the anchors themselves, so six links leave five gaps of 5.5
    // / 5 = 1.1: y runs 5.5, 4.4, 3.3, 2.2, 1.1, 0.
    const float fractions[] = {0, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
    for (size_t i = 0; i < chain.size(); ++i) {
        expectAt(*chain[i], {0, 5.5f * (1 - fractions[i]), 0});
        EXPECT_TRUE(chain[i]->CompareTag("Chain"));
        EXPECT_EQ(chain[i]->parent(), &rope.gameObject());
        // Each link hangs from the one before; anchor A's body for the first.
        Rigidbody2D* before = i == 0 ? a.GetComponent<Rigidbody2D>() : chain[i - 1]->GetComponent<Rigidbody2D>();
        EXPECT_EQ(jointOf(*chain[i]).connectedBody(), before);
        EXPECT_FALSE(jointOf(*chain[i]).autoConfigureConnectedAnchor());
    }
    // Anchor B got a joint of its own, to the last link.
    ASSERT_NE(b.GetComponent<HingeJoint2D>(), nullptr);
    EXPECT_EQ(jointOf(b).connectedBody(), chain.back()->GetComponent<Rigidbody2D>());
    // This is the spacing that was asked for, not the 1.1 between the links as they were placed.
    EXPECT_EQ(rope.Dencity(), 1.0f);
}

// The anchors are 0.5 apart, half the spacing of 1. The chain must still have a link between its
// ends, or nothing would join B to A: the list is A, one link, B.
TEST(RopeGeneration, AnchorsCloserThanTheSpacingGiveOneLinkAtBJoinedToA) {
    RopeLab lab;
    GameObject& a = lab.anchor("A", {1, 2, 0}, "Node", Body::Kinematic);
    GameObject& b = lab.anchor("B", {1, 1.5f, 0});
    Rope& rope = lab.rope(a, b);

    ASSERT_EQ(rope.ChainList().size(), 3u);
    GameObject& link = *rope.ChainList()[1];
    expectAt(link, {1, 1.5f, 0});
    EXPECT_EQ(jointOf(link).connectedBody(), a.GetComponent<Rigidbody2D>());
}

TEST(RopeGeneration, AFirstAnchorWithoutBodyPinsTheFirstLinkToTheWorld) {
    RopeLab lab;
    GameObject& a = lab.anchor("Pin", {0, 3, 0}, "Node", Body::None);
    GameObject& b = lab.anchor("Weight", {0, 0, 0});
    Rope& rope = lab.rope(a, b);
    lab.context.runSeconds(2.0f);
    // The first link stays where the pin is; the weight hangs three units below.
    expectAt(*rope.ChainList()[1], {0, 3, 0});
    // The weight starts at y = 0 with the rope already at full length, so after two seconds under
    // load it may have sagged or swung up by no more than 0.05.
    EXPECT_NEAR(b.transform().position().y, 0.0f, 0.05f);
    EXPECT_FALSE(RopeLab::isFading(rope));
}

// Both ends at one point leave no length to divide. The fade flag is read before a frame has run,
// so it must be set while the rope is generated.
TEST(RopeGeneration, TheSameObjectAtBothEndsBuildsNoLinksAndFades) {
    RopeLab lab;
    GameObject& a = lab.anchor("A", {0, 0, 0}, "Node", Body::Kinematic);
    Rope& rope = lab.rope(a, a);
    EXPECT_TRUE(rope.ChainList().empty());
    EXPECT_FALSE(rope.ChainPositions().has_value());
    EXPECT_TRUE(RopeLab::isFading(rope));
}

TEST(RopeGeneration, ASpacingOfZeroIsRefusedInsteadOfBuildingEndlessLinks) {
    RopeLab lab;
    // Set after the lab exists and before Generate, which takes its spacing from the manager.
    Tarnel::RopeManager::Instance->dencity = 0.0f;
    GameObject& a = lab.anchor("A", {0, 3, 0}, "Node", Body::None);
    GameObject& b = lab.anchor("B", {0, 0, 0});
    // Built by hand because lab.rope() creates and generates in one call: if that threw, the test
    // would have no reference left to inspect the rope with.
    Rope& rope = GameObject::Create("Rope 1").AddComponent<Rope>();
    EXPECT_THROW(rope.Generate(a, b), ConfigurationError);
    EXPECT_TRUE(rope.ChainList().empty());
    lab.context.run(2);  // and the rope's frame goes on without harm
}

// Being owned means being a child of the rope's object, and so being destroyed along with it. The
// character, nodes and solids have to outlive a rope that fades, so they keep their own parent.
TEST(RopeGeneration, OnlyAnchorsTaggedOtherwiseMoveUnderTheRope) {
    struct Case {
        const char* tag;
        bool owned;
    };
    for (Case c : {Case{"Player", false}, Case{"Node", false}, Case{"Solid", false}, Case{"Untagged", true},
                   Case{"Floor", true}}) {
        RopeLab lab;
        GameObject& pin = lab.anchor("Pin", {0, 3, 0}, "Node", Body::None);
        // The tag is wrapped in a std::string because == on two const char pointers would compare
        // addresses, not text.
        GameObject& b = std::string(c.tag) == "Player" ? lab.player({0, 0, 0}) : lab.anchor("B", {0, 0, 0}, c.tag);
        Rope& rope = lab.rope(pin, b);
        EXPECT_EQ(b.parent() == &rope.gameObject(), c.owned) << c.tag;
        EXPECT_EQ(pin.parent(), nullptr);
    }
}

// An end holds the rope if it is the character, a solid, or a node that cannot fall, meaning one
// without a body or with a kinematic one. A node with a dynamic body falls like any prop, so it
// does not count. One holding end is enough, whichever side it is on.
TEST(RopeFadeRule, ARopeStaysOnlyIfSomethingInItHoldsIt) {
    struct Case {
        const char* what;
        const char* tagA;
        Body bodyA;
        const char* tagB;
        Body bodyB;
        bool fades;
    };
    const Case cases[] = {
        {"pin without body to a free prop", "Node", Body::None, "Untagged", Body::Dynamic, false},
        {"kinematic pin to a free prop", "Node", Body::Kinematic, "Untagged", Body::Dynamic, false},
        {"free prop to a kinematic pin", "Untagged", Body::Dynamic, "Node", Body::Kinematic, false},
        {"dynamic node to a free prop", "Node", Body::Dynamic, "Untagged", Body::Dynamic, true},
        {"two free props", "Untagged", Body::Dynamic, "Untagged", Body::Dynamic, true},
        {"free prop to a solid", "Untagged", Body::Dynamic, "Solid", Body::Dynamic, false},
        {"free prop to the character", "Untagged", Body::Dynamic, "Player", Body::Dynamic, false},
    };
    for (const Case& c : cases) {
        RopeLab lab;
        GameObject& a = lab.anchor("A", {0, 3, 0}, c.tagA, c.bodyA);
        // For the character the row's bodyB is not used; lab.player() takes just a position.
        GameObject& b =
            std::string(c.tagB) == "Player" ? lab.player({0, 0, 0}) : lab.anchor("B", {0, 0, 0}, c.tagB, c.bodyB);
        Rope& rope = lab.rope(a, b);
        EXPECT_EQ(RopeLab::isFading(rope), c.fades) << c.what;
    }
}

TEST(RopeCut, IsRefusedDuringTheFirstThreeTenthsOfASecond) {
    RopeLab lab;
    GameObject& pin = lab.anchor("Pin", {0, 4, 0}, "Node", Body::None);
    GameObject& prop = lab.anchor("Prop", {0, 0, 0});
    Ref<Rope> rope = &lab.rope(pin, prop);
    lab.context.run(17);  // 0.283 s
    EXPECT_FALSE(rope->CanBeCut());
    rope->Cut(rope->ChainList()[2], {});
    lab.context.run(1);
    ASSERT_TRUE(rope);
    EXPECT_EQ(GameObject::Find("Rope 1 Cut Left"), nullptr);
    // Four units at spacing 1 give five links, and the anchors make seven entries: the refused cut
    // took nothing out.
    EXPECT_EQ(rope->ChainList().size(), 7u);

    // Twenty frames in all. This also shows that the refused cut did not restart the timer:
    // counted from that call, only three frames, or 0.05 s, would have passed and the rope would
    // still refuse.
    lab.context.run(2);  // 0.333 s
    EXPECT_TRUE(rope->CanBeCut());
    rope->Cut(rope->ChainList()[2], {});
    lab.context.run(1);
    EXPECT_FALSE(rope);
    EXPECT_NE(GameObject::Find("Rope 1 Cut Left"), nullptr);
}

// Both calls come before a frame has run, so the old rope still exists when the second one
// arrives. It must not split the rope again, or there would be four pieces.
TEST(RopeCut, TwoLinksTouchedInOneStepMakeOneCut) {
    RopeLab lab;
    GameObject& pin = lab.anchor("Pin", {0, 4, 0}, "Node", Body::None);
    GameObject& prop = lab.anchor("Prop", {0, 0, 0}, "Solid");
    Ref<Rope> rope = &lab.rope(pin, prop);
    lab.age();
    rope->Cut(rope->ChainList()[2], {});
    rope->Cut(rope->ChainList()[3], {});
    lab.context.run(1);
    std::vector<std::string> ropes;
    // Returning false lets the walk go on to the next object. The frame run before it matters:
    // until then the old rope is still loaded and would be listed too.
    forEachLoadedObject([&](GameObject& object) {
        if (object.GetComponent<Rope>()) ropes.push_back(object.name());
        return false;
    });
    EXPECT_EQ(ropes, (std::vector<std::string>{"Rope 1 Cut Left", "Rope 1 Cut Right"}));
}

TEST(RopeCut, LeavesTwoNamedPiecesWithFreshEndLinksAndTheAnchorsTheyHold) {
    RopeLab lab;
    GameObject& pin = lab.anchor("Pin", {0, 4, 0}, "Node", Body::None);
    GameObject& prop = lab.anchor("Prop", {0, 0, 0});
    Ref<Rope> rope = &lab.rope(pin, prop, "Rope 2");
    lab.age();
    GameObject& cutLink = *rope->ChainList()[3];
    // Copied before the cut, since the link goes away with the old rope.
    Vector3 at = cutLink.transform().position();
    // The point passed in is far from the link on purpose: the new ends must appear where the link
    // was, not at this point.
    rope->Cut(cutLink, {9, 9, 0});

    GameObject* leftObject = GameObject::Find("Rope 2 Cut Left");
    GameObject* rightObject = GameObject::Find("Rope 2 Cut Right");
    ASSERT_TRUE(leftObject && rightObject);
    Rope& left = *leftObject->GetComponent<Rope>();
    Rope& right = *rightObject->GetComponent<Rope>();

    // Left: pin to a fresh end link at the cut link's place, which it owns.
    EXPECT_EQ(left.targetA.get(), &pin);
    GameObject& leftEnd = *left.targetB;
    EXPECT_TRUE(leftEnd.CompareTag("Chain"));
    EXPECT_EQ(leftEnd.parent(), leftObject);
    expectAt(leftEnd, at);
    ASSERT_EQ(leftEnd.GetComponents<HingeJoint2D>().size(), 1u);  // only the joint its piece added
    EXPECT_EQ(jointOf(leftEnd).connectedBody(),
              left.ChainList()[left.ChainList().size() - 2]->GetComponent<Rigidbody2D>());

    // Right: a second end link, free but for the first link hanging from it, to the prop.
    GameObject& rightEnd = *right.targetA;
    EXPECT_NE(&rightEnd, &leftEnd);
    EXPECT_EQ(rightEnd.parent(), rightObject);
    expectAt(rightEnd, at);
    // Joints point from an object back to the one before it in the chain. A piece therefore adds a
    // joint to its end B but none to its end A, which is held through the first link's joint
    // instead.
    EXPECT_TRUE(rightEnd.GetComponents<HingeJoint2D>().empty());
    EXPECT_EQ(jointOf(*right.ChainList()[1]).connectedBody(), rightEnd.GetComponent<Rigidbody2D>());
    EXPECT_EQ(right.targetB.get(), &prop);
    // The prop was a child of the old rope. It has to change parent during the cut, or it would be
    // destroyed with that rope at the end of the frame.
    EXPECT_EQ(prop.parent(), rightObject);
    EXPECT_FALSE(left.CanBeCut());

    lab.context.run(1);
    EXPECT_FALSE(rope);  // the old rope and its links are gone at the end of the frame
    EXPECT_TRUE(left.targetB && right.targetA && right.targetB);

    // Cutting the right piece again grows the name once more.
    lab.age();
    // This piece has been fading since the first cut, as neither of its ends holds it. The wait is
    // about 21 frames, well short of the 49th on which a fade removes a rope, so the reference is
    // still valid.
    right.Cut(right.ChainList()[1], {});
    EXPECT_NE(GameObject::Find("Rope 2 Cut Right Cut Right"), nullptr);
}

TEST(RopeCut, APieceFromAPinToAFreePropFadesAndTakesThePropWithIt) {
    RopeLab lab;
    GameObject& pin = lab.anchor("Pin", {0, 4, 0}, "Node", Body::None);
    Ref<GameObject> prop = &lab.anchor("Prop", {0, 0, 0});
    Ref<Rope> rope = &lab.rope(pin, *prop);
    lab.age();
    rope->Cut(rope->ChainList()[2], {});
    Ref<GameObject> left = GameObject::Find("Rope 1 Cut Left");
    Ref<GameObject> right = GameObject::Find("Rope 1 Cut Right");
    EXPECT_FALSE(RopeLab::isFading(*left->GetComponent<Rope>()));
    EXPECT_TRUE(RopeLab::isFading(*right->GetComponent<Rope>()));

    lab.context.run(48);
    EXPECT_TRUE(prop) << "the prop keeps falling with its fading piece";
    lab.context.run(2);
    EXPECT_FALSE(right);
    EXPECT_FALSE(prop);
    EXPECT_TRUE(left);
}

TEST(RopeCut, APieceEndingAtTheCharacterFadesOnlyWhenTheCharacterSaysSo) {
    RopeLab lab;
    GameObject& pin = lab.anchor("Pin", {0, 4, 0}, "Node", Body::None);
    GameObject& player = lab.player({0, 0, 0});
    auto& event = player.GetComponent<Tarnel::PlayerController>()->OnRopeFade;
    Ref<Rope> rope = &lab.rope(pin, player);
    // Generating a rope that ends at the character adds one listener to his event.
    EXPECT_EQ(event.size(), 1u);
    lab.age();
    rope->Cut(rope->ChainList()[3], {});
    lab.context.run(1);
    // The old rope left the event; the piece tied to the character joined it.
    EXPECT_EQ(event.size(), 1u);
    Rope& left = *GameObject::Find("Rope 1 Cut Left")->GetComponent<Rope>();
    Rope& right = *GameObject::Find("Rope 1 Cut Right")->GetComponent<Rope>();
    // Long enough to tell the cases apart: a piece that began to fade at the cut would be gone
    // after 49 frames, about 0.8 s.
    lab.context.runSeconds(2.0f);
    EXPECT_FALSE(RopeLab::isFading(right));
    EXPECT_FALSE(RopeLab::isFading(left));

    // Counts the joints that still pull on him. A joint that was let go may stay in the component
    // list until the frame ends, so disabled, doomed and unconnected ones are passed over.
    auto tiedToHim = [&] {
        int tied = 0;
        for (HingeJoint2D* joint : player.GetComponents<HingeJoint2D>())
            if (joint->enabled() && !joint->gameObject().isMarkedForDestruction() && joint->connectedBody()) ++tied;
        return tied;
    };
    EXPECT_EQ(tiedToHim(), 1) << "the piece hangs from him";

    event.invoke();
    EXPECT_TRUE(RopeLab::isFading(right));
    // The left piece ends at the pin and a fresh link, so it never joined the character's event
    // and the call does not reach it.
    EXPECT_FALSE(RopeLab::isFading(left));
    EXPECT_TRUE(event.empty());
    // A fading piece is let go at once: dragged along, it would soak up a
    // jump pad's throw by how much rope the cut left on him.
    EXPECT_EQ(tiedToHim(), 0);
}

TEST(RopeCut, TriggersTriggerableAnchorsEvenForALinkNotInTheRope) {
    RopeLab lab;
    GameObject& pin = lab.anchor("Pin", {0, 4, 0}, "Node", Body::Kinematic);
    GameObject& player = lab.player({0, 0, 0});
    Counter& atPin = pin.AddComponent<Counter>();
    Counter& atPlayer = player.AddComponent<Counter>();
    GameObject& stranger = lab.anchor("Stranger", {3, 3, 0}, "Chain");
    Ref<Rope> rope = &lab.rope(pin, player);
    lab.age();

    // The stranger has the tag of a link but is not in this chain. The anchors are still
    // triggered, the timer restarts and the rope leaves the character's event, yet the chain stays
    // whole and no pieces are made.
    rope->Cut(stranger, {});
    EXPECT_EQ(atPin.count, 1);
    EXPECT_EQ(atPlayer.count, 1);
    EXPECT_FALSE(rope->CanBeCut());  // the timer restarted
    EXPECT_TRUE(player.GetComponent<Tarnel::PlayerController>()->OnRopeFade.empty());
    lab.context.run(1);
    EXPECT_TRUE(rope);
    EXPECT_EQ(rope->ChainList().size(), 7u);
    EXPECT_EQ(GameObject::Find("Rope 1 Cut Left"), nullptr);

    // A refused cut triggers nothing.
    rope->Cut(rope->ChainList()[2], {});
    EXPECT_EQ(atPin.count, 1);
}

}  // namespace
