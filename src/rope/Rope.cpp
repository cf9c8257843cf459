#include "rope/Rope.h"

#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "game/ITrigerable.h"
#include "game/PlayerController.h"
#include "game/StageGoal.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "rope/RopeManager.h"
#include "rope/RopeRenderer.h"

namespace Tarnel {

namespace {
// Kept by the engine rather than in a static, so each run starts at none.
struct RopeCuts : EngineModule {
    explicit RopeCuts(Engine&) {}
    long count = 0;
};

// Anchors with these tags keep their place in the hierarchy. Others are moved under the rope and
// are destroyed with it unless a cut hands them to a new rope first.
bool keepsOwnParent(const GameObject& anchor) {
    return anchor.CompareTag("Player") || anchor.CompareTag("Node") || anchor.CompareTag("Solid");
}

// The template's parts that the rope cannot do without.
template <class T>
T& required(const GameObject& link, const char* what) {
    T* part = link.GetComponent<T>();
    if (!part) throw ConfigurationError("Rope: the link template '" + link.name() + "' has no " + what);
    return *part;
}

// An object without a body is not moved by physics, so it counts as fixed, as a kinematic one
// does.
bool holdsRope(const GameObject& object) {
    if (object.CompareTag("Player") || object.CompareTag("Solid")) return true;
    Rigidbody2D* body = object.GetComponent<Rigidbody2D>();
    return !body || body->isKinematic();
}

}  // namespace

void Rope::Generate(Ref<GameObject> a, Ref<GameObject> b) {
    RopeManager& manager = *RopeManager::Instance;
    ropeRenderer = Instantiate(manager.ropeRendererPrefab, &transform()).GetComponent<RopeRenderer>();
    targetA = a;
    targetB = b;
    ropeChainPrefab = manager.ropeChainPrefab;
    dencity = manager.dencity;

    for (GameObject* anchor : {&*targetA, &*targetB}) {
        if (!keepsOwnParent(*anchor)) {
            anchor->transform().SetParent(&transform());
        } else if (anchor->CompareTag("Player")) {
            Subscribe(*anchor);
        }
    }
    GenerateChainPositions();
    GenerateChains();
    CheckIfShouldFade();
}

void Rope::GenerateChainPositions() {
    if (!targetA || !targetB || targetA == targetB) return;
    // A spacing of 0 or less would ask for endless links.
    if (!(dencity > 0.0f)) throw ConfigurationError("RopeManager: 'dencity' must be greater than 0");
    Vector3 a = targetA->transform().position();
    Vector3 b = targetB->transform().position();
    float d = (a - b).magnitude();
    // Checked as a float first: the cast of an infinite or huge count is undefined.
    float links = d / dencity;
    if (!std::isfinite(links) || links > static_cast<float>(RopeManager::maxLinksPerRope)) {
        std::ostringstream why;
        why << "RopeManager: a 'dencity' of " << dencity << " makes " << links << " links of a rope " << d
            << " long; at most " << RopeManager::maxLinksPerRope << " are allowed";
        throw ConfigurationError(why.str());
    }
    int n = static_cast<int>(links);
    std::vector<Vector3> positions(static_cast<size_t>(n) + 1);
    for (int i = 0; i < n; ++i)
        positions[static_cast<size_t>(i)] = Vector3::Lerp(a, b, static_cast<float>(i) / static_cast<float>(n));
    positions[static_cast<size_t>(n)] = b;
    chainPositions = std::move(positions);
}

void Rope::GenerateChains() {
    if (!chainPositions) return;
    // A piece with a loose end lies on the ground it falls on, as a rope
    // does, instead of sinking through the floor and swinging what it is
    // tied to. Not one tied to the character: lying on the ground, it would
    // hold the character up by its own joints.
    bool loose = (targetA->CompareTag("Chain") || targetB->CompareTag("Chain")) && !targetA->CompareTag("Player") &&
                 !targetB->CompareTag("Player");
    int looseLayer = LayerMask::NameToLayer("Loose Chain");
    if (loose && looseLayer < 0) throw ConfigurationError("Rope: the project has no layer \"Loose Chain\"");
    Ref<Rigidbody2D> previous = targetA->GetComponent<Rigidbody2D>();
    chainList.push_back(targetA);
    for (const Vector3& position : *chainPositions) {
        GameObject& link = Instantiate(ropeChainPrefab, position, Vector3{}, &transform());
        chainList.push_back(link);
        HingeJoint2D& joint = required<HingeJoint2D>(link, "HingeJoint2D");
        joint.setConnectedBody(previous);
        joint.setAutoConfigureConnectedAnchor(false);
        previous = &required<Rigidbody2D>(link, "Rigidbody2D");
        if (loose) {
            // Light, so that folding over it does not drag its crate along.
            previous->setMass(previous->mass() * looseMassScale);
            link.setLayer(looseLayer);
            for (Collider2D* collider : link.GetComponents<Collider2D>()) collider->setIsTrigger(false);
        }
    }
    chainList.push_back(targetB);
    HingeJoint2D& joint = targetB->AddComponent<HingeJoint2D>();
    joint.setConnectedBody(previous);
    if (targetB->CompareTag("Player")) characterJoint_ = &joint;
}

void Rope::CheckIfShouldFade() {
    bool held = std::any_of(chainList.begin(), chainList.end(),
                            [](const Ref<GameObject>& entry) { return entry && holdsRope(*entry); });
    if (!held) Fade();
}

void Rope::Fade() {
    Unsubscribe(targetA.get());
    Unsubscribe(targetB.get());
    ropeRenderer->isFading = true;
    // He lets go of a fading piece: dragged along while it fades, its links
    // soaked up a jump pad's throw by how much rope the cut left on him.
    if (HingeJoint2D* joint = characterJoint_.get()) {
        joint->setEnabled(false);
        Destroy(*joint);
    }
}

void Rope::Subscribe(GameObject& anchor) {
    PlayerController* player = anchor.GetComponent<PlayerController>();
    if (!player)
        throw ConfigurationError("Rope: the anchor '" + anchor.name() +
                                 "' is tagged \"Player\" but has no PlayerController");
    // The handler holds a handle, so a rope that is gone is never called.
    player->OnRopeFade.add(this, [self = Ref<Rope>(this)] {
        if (self) self->Fade();
    });
}

void Rope::Unsubscribe(GameObject* anchor) {
    if (!anchor) return;
    if (PlayerController* player = anchor->GetComponent<PlayerController>()) player->OnRopeFade.remove(this);
}

void Rope::TriggerAnchor(GameObject* anchor) {
    if (!anchor) return;
    if (ITrigerable* trigerable = anchor->GetComponent<ITrigerable>()) trigerable->Trigger();
}

GameObject& Rope::MakeEndLink(const GameObject& at) {
    GameObject& link =
        Instantiate(ropeChainPrefab, at.transform().position(), at.transform().eulerAngles(), &transform());
    if (HingeJoint2D* joint = link.GetComponent<HingeJoint2D>()) {
        // Out of the world now: a deferred removal alone would pin the end
        // link to the world for the rest of this frame's physics steps.
        joint->setEnabled(false);
        Destroy(joint);
    }
    return link;
}

// A cut piece that comes to rest exactly upright on what it is tied to
// balances there for good: a pole on the crate, a stilt on the character.
// A rope cannot stand, so a still piece whose loose end rises above its
// tied end gets a small push the way it leans and folds over.
void Rope::KeepLimp() {
    GameObject* a = targetA.get();
    GameObject* b = targetB.get();
    if (!a || !b) return;
    GameObject* loose = a->CompareTag("Chain") ? a : b->CompareTag("Chain") ? b : nullptr;
    if (!loose) return;
    GameObject* tied = loose == a ? b : a;
    Rigidbody2D* body = loose->GetComponent<Rigidbody2D>();
    const Rigidbody2D* under = tied->GetComponent<Rigidbody2D>();
    Vector3 top = loose->transform().position();
    Vector3 foot = tied->transform().position();
    // At rest for a while, not at the still top of a swing.
    bool standing = body && body->velocity().magnitude() <= limpRestSpeed &&
                    (!under || under->velocity().magnitude() <= limpRestSpeed) && top.y - foot.y >= 2.0f * dencity;
    standingFor_ = standing ? standingFor_ + Time::deltaTime() : 0;
    if (standingFor_ < limpAfter) return;
    standingFor_ = 0;
    float side = top.x >= foot.x ? 1.0f : -1.0f;
    body->setVelocity(body->velocity() + Vector2(side * limpPush, 0));
}

long Rope::CutCount() { return Engine::current().module<RopeCuts>().count; }

void Rope::Cut(Ref<GameObject> chain, Vector3 /*cutPoint*/) {
    if (survivalTimer < minimumAge) return;
    Unsubscribe(targetA.get());
    Unsubscribe(targetB.get());
    TriggerAnchor(targetA.get());
    TriggerAnchor(targetB.get());
    survivalTimer = 0;

    auto found = std::find(chainList.begin(), chainList.end(), chain);
    if (!chain || found == chainList.end()) return;
    GameObject& element = **found;
    ++Engine::current().module<RopeCuts>().count;
    Engine::current().log().write(Log::Level::Info, "Rope cut: " + name());
    if (StageGoal* goal = StageGoal::Current()) goal->NoteCut();

    GameObject& left = GameObject::Create(name() + " Cut Left");
    GameObject& leftEnd = MakeEndLink(element);
    left.AddComponent<Rope>().Generate(targetA, leftEnd);

    GameObject& right = GameObject::Create(name() + " Cut Right");
    GameObject& rightEnd = MakeEndLink(element);
    right.AddComponent<Rope>().Generate(rightEnd, targetB);

    Destroy(gameObject());
}

void Rope::Update() {
    KeepLimp();
    if (ropeRenderer) ropeRenderer->DrawRope(chainList);
    survivalTimer += Time::deltaTime();
}

// For a rope that goes without a cut or a fade, this is what takes its handler off the player.
void Rope::OnDestroy() {
    Unsubscribe(targetA.get());
    Unsubscribe(targetB.get());
}

}  // namespace Tarnel
