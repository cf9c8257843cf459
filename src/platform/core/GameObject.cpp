/*
 * Keeps the object tree, its ownership and its activation state in step. An object becomes live
 * once through goLive; from then on, changes of its own flag or of its parent run through
 * refreshActivation, which wakes or sleeps components where the effective state flips. Flags on
 * each component record which hooks have run, so callbacks stay paired even when one of them
 * changes the tree. Searches share one depth-first walk over the loaded scenes, and destruction
 * requests are handed to the engine.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"

// The transform is put in directly rather than through attach, because its place at the front of
// components_ and the cached transform_ pointer must hold from the start. No hook runs yet, as the
// object is not live.
GameObject::GameObject(std::string name) : name_(std::move(name)) {
    auto transform = std::make_unique<Transform>();
    transform_ = transform.get();
    transform->owner_ = this;
    transform->type_ = &ComponentRegistry::instance().infoFor(typeid(Transform), 0);
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() {
    // Children first, then components in reverse order of addition, so a
    // body outlives the colliders and joints attached to it.
    tornDown_ = true;
    // The flag above is already set here, so a child asking isBeingTornDown during its own
    // destruction finds it through parent_. Components are popped one by one because a vector's
    // own order of destruction is not one to rely on.
    children_.clear();
    while (!components_.empty()) components_.pop_back();
}

// Looks upwards, so a mark on the root of a destroyed tree answers for each descendant without
// being copied to them.
bool GameObject::isBeingTornDown() const {
    for (const GameObject* object = this; object; object = object->parent_) {
        if (object->tornDown_) return true;
    }
    return false;
}

const std::string& GameObject::sourceFile() const {
    // Static because the result is returned by reference and must outlive the call.
    static const std::string none;
    for (const GameObject* object = this; object; object = object->parent_) {
        if (object->source_) return *object->source_;
    }
    return none;
}

std::string inSourceFile(const GameObject& object, const std::string& text) {
    const std::string& file = object.sourceFile();
    return file.empty() ? text : file + ": " + text;
}

std::string GameObject::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

Component& GameObject::attach(std::unique_ptr<Component> component, const std::type_info& type, uint32_t callbacks) {
    return attach(std::move(component), ComponentRegistry::instance().infoFor(type, callbacks));
}

Component& GameObject::attach(std::unique_ptr<Component> component, const TypeInfo& type) {
    // Owner and type are filled in before wake, whose hooks may already use them. On an object
    // that is not live or not active, waking is left to goLive or refreshActivation.
    component->owner_ = this;
    component->type_ = &type;
    Component& added = *component;
    components_.push_back(std::move(component));
    if (live_ && activeInHierarchy_) wake(added);
    return added;
}

Component& GameObject::AddComponent(const std::string& typeName) {
    const TypeInfo* type = ComponentRegistry::instance().find(typeName);
    if (!type || !type->isComponent || !type->create) throw ConfigurationError("unknown component type " + typeName);
    std::unique_ptr<Object> made = type->create();
    // The isComponent test above is what makes this static_cast valid. Ownership passes straight
    // from one unique_ptr to the other.
    std::unique_ptr<Component> component(static_cast<Component*>(made.release()));
    return attach(std::move(component), *type);
}

// Brings one component up in the order activation, Awake, OnEnable. Each flag is set before its
// callback, so a callback that leads back here does not run the same hook twice. Sleeping clears
// activated_ and enabledCalled_ but not awoken_: switching an object off and on again repeats
// activation and OnEnable, not Awake.
void GameObject::wake(Component& component) {
    Engine& engine = Engine::current();
    if (!component.activated_) {
        component.activated_ = true;
        engine.guardedCall(&component, "activation", [&component] { component.onActivation(true); });
    }
    if (!component.isBehaviour()) return;
    auto& behaviour = static_cast<Behaviour&>(component);
    if (!behaviour.awoken_) {
        behaviour.awoken_ = true;
        if (behaviour.callbacks() & Callback::Awake)
            engine.guardedCall(&behaviour, "Awake", [&behaviour] { behaviour.Awake(); });
    }
    // Awake may have deactivated the object or disabled the behaviour.
    if (!activeInHierarchy_ || !behaviour.enabled_ || behaviour.enabledCalled_ || behaviour.markedForDestruction_)
        return;
    behaviour.enabledCalled_ = true;
    if (behaviour.callbacks() & Callback::OnEnable)
        engine.guardedCall(&behaviour, "OnEnable", [&behaviour] { behaviour.OnEnable(); });
    // Reported on each enabling, even for a behaviour without an OnEnable callback.
    engine.behaviourAwoken(behaviour);
}

// Undoes wake in reverse: routines stop first, then OnDisable, then deactivation. OnDisable runs
// only if enabling was recorded, so a behaviour whose Awake switched its object off gets neither
// OnEnable nor OnDisable.
void GameObject::sleep(Component& component) {
    Engine& engine = Engine::current();
    if (component.isBehaviour()) {
        auto& behaviour = static_cast<Behaviour&>(component);
        engine.routines().stopAll(behaviour);
        if (behaviour.enabledCalled_) {
            behaviour.enabledCalled_ = false;
            if (behaviour.callbacks() & Callback::OnDisable)
                engine.guardedCall(&behaviour, "OnDisable", [&behaviour] { behaviour.OnDisable(); });
        }
    }
    if (component.activated_) {
        component.activated_ = false;
        engine.guardedCall(&component, "deactivation", [&component] { component.onActivation(false); });
    }
}

void GameObject::goLive() {
    live_ = true;
    activeInHierarchy_ = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (activeInHierarchy_) {
        // Index loop: Awake may add components.
        for (size_t i = 0; i < components_.size(); ++i) wake(*components_[i]);
    }
    // Children follow the parent because they read its activeInHierarchy_. Inactive ones are
    // visited too: they must be live for a later SetActive to wake them.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->goLive();
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    refreshActivation(!parent_ || parent_->activeInHierarchy_);
}

void GameObject::refreshActivation(bool parentActive) {
    bool now = activeSelf_ && parentActive;
    // An unchanged result ends the descent, since the children depend on nothing else from above.
    // Under an inactive parent, SetActive(true) on a child gives true && false, so nothing wakes;
    // the child's activeSelf_ is kept and counts once the parent is activated.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Before goLive only the flags are updated; no hooks run.
    if (!live_) {
        for (auto& child : children_) child->refreshActivation(now);
        return;
    }
    if (now) {
        for (size_t i = 0; i < components_.size(); ++i) wake(*components_[i]);
    } else {
        for (size_t i = 0; i < components_.size(); ++i) sleep(*components_[i]);
    }
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActivation(now);
}

void GameObject::setParentInternal(GameObject* newParent) {
    if (newParent == parent_) return;
    // Checked before anything is detached, so a refused move leaves the tree as it was. The walk
    // starts at newParent itself, which also catches parenting an object to itself.
    for (GameObject* p = newParent; p; p = p->parent_) {
        if (p == this) throw ConfigurationError("cannot parent '" + name_ + "' under its own child");
    }
    // Holds the object between leaving its old owner and joining the new one; without it, erasing
    // the sibling entry would destroy the object.
    std::unique_ptr<GameObject> self;
    if (parent_) {
        auto& siblings = parent_->children_;
        auto found = std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; });
        self = std::move(*found);
        siblings.erase(found);
    } else if (scene_) {
        self = scene_->release(*this);
    } else {
        throw ConfigurationError("cannot reparent '" + name_ + "': it belongs to nothing");
    }
    Scene* previousScene = scene_;
    parent_ = newParent;
    if (newParent) {
        newParent->children_.push_back(std::move(self));
        // The whole subtree takes over the new parent's scene, as every object keeps its own
        // scene_ pointer.
        std::function<void(GameObject&, Scene*)> setScene = [&](GameObject& o, Scene* s) {
            o.scene_ = s;
            for (auto& c : o.children_) setScene(*c, s);
        };
        setScene(*this, newParent->scene_);
    } else {
        // An unparented object becomes a root of the scene it was already in, and of the active
        // scene if it had none.
        Scene* target = previousScene ? previousScene : Engine::current().scenes().activeScene();
        target->adopt(std::move(self));
    }
    refreshActivation(!parent_ || parent_->activeInHierarchy_);
}

GameObject& GameObject::Create(std::string name) {
    Scene* scene = Engine::current().scenes().activeScene();
    if (!scene) throw ConfigurationError("no active scene to create '" + name + "' in");
    GameObject& object = scene->adopt(std::make_unique<GameObject>(std::move(name)));
    // Runs after adoption, so hooks find the object already placed in its scene.
    object.goLive();
    return object;
}

void forEachLoadedObject(const std::function<bool(GameObject&)>& visit) {
    std::function<bool(GameObject&)> walk = [&](GameObject& object) {
        if (visit(object)) return true;
        // Indexed, with the size read anew each time, so a visitor that adds children does not
        // invalidate the loop. A true result passes up through every level and ends the walk.
        for (size_t i = 0; i < object.children().size(); ++i) {
            if (walk(*object.children()[i])) return true;
        }
        return false;
    };
    for (GameObject* root : Engine::current().scenes().roots()) {
        if (walk(*root)) return;
    }
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    GameObject* found = nullptr;
    forEachLoadedObject([&](GameObject& o) {
        if (o.activeInHierarchy() && o.tag() == tag && !o.isMarkedForDestruction()) found = &o;
        return found != nullptr;
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> found;
    forEachLoadedObject([&](GameObject& o) {
        if (o.activeInHierarchy() && o.tag() == tag && !o.isMarkedForDestruction()) found.push_back(&o);
        // Returning false keeps the walk going, so all matches are gathered.
        return false;
    });
    return found;
}

GameObject* GameObject::Find(const std::string& name) {
    GameObject* found = nullptr;
    forEachLoadedObject([&](GameObject& o) {
        if (o.activeInHierarchy() && o.name() == name && !o.isMarkedForDestruction()) found = &o;
        return found != nullptr;
    });
    return found;
}

void GameObject::SendMessage(const std::string& operation) const {
    Engine& engine = Engine::current();
    bool received = false;
    // Copy first: a receiver may add or remove components.
    std::vector<Ref<Component>> receivers;
    receivers.reserve(components_.size());
    for (const auto& component : components_) receivers.emplace_back(component.get());
    for (auto& receiver : receivers) {
        Component* component = receiver.get();
        // A receiver destroyed by an earlier one's operation is skipped.
        if (!component) continue;
        const auto* call = component->type().operation(operation);
        if (!call) continue;
        // Counts as received before the call, so the error below is about a missing operation, not
        // about one that failed.
        received = true;
        engine.guardedCall(component, operation.c_str(), [call, component] { (*call)(*component); });
    }
    if (!received)
        engine.log().write(Log::Level::Error, "SendMessage " + operation + " has no receiver on '" + path() + "'");
}

void Destroy(GameObject* object) {
    if (object) Engine::current().markForDestruction(*object);
}

void Destroy(Component* component) {
    if (component) Engine::current().markForDestruction(*component);
}
