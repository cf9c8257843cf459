/*
 * Caches a tagged object and limits searches by comparing a count of scene activations with the
 * count at the last search. The count lives in an engine module, so lookups under one engine share
 * it.
 */
#include "game/TagLookup.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"

namespace Tarnel {

namespace {
// Counts the engine's scene activations.
class Activations : public EngineModule {
public:
    explicit Activations(Engine& engine) : engine_(engine) {
        engine.scenes().onSceneActivated.add(this, [this](Scene&) { ++count; });
    }
    ~Activations() override { engine_.scenes().onSceneActivated.remove(this); }
    uint64_t count = 0;

private:
    Engine& engine_;
};
}  // namespace

void TagLookup::setTag(const std::string& tag) {
    if (tag == tag_) return;
    tag_ = tag;
    lookedAt_ = UINT64_MAX;
}

GameObject* TagLookup::get() {
    uint64_t now = Engine::current().module<Activations>().count;
    GameObject* found = found_.get();
    bool gone = !found || found->isMarkedForDestruction() || !found->activeInHierarchy();
    // A miss is remembered too: with no match, further calls return null without searching until
    // the next activation. The initial `UINT64_MAX` matches no real count, so the first call
    // searches.
    if (gone && lookedAt_ != now) {
        found_ = GameObject::FindWithTag(tag_);
        lookedAt_ = now;
        found = found_.get();
        gone = !found;
    }
    return gone ? nullptr : found;
}

}  // namespace Tarnel
