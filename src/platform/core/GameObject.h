// GameObject: a named node of the scene tree with a tag, a layer, an active
// flag, a transform (always its first component) and further components.
// A scene owns its root objects; an object owns its children and components.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"

class Scene;

class GameObject : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);

    Transform& transform() const { return *transform_; }
    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Scene* scene() const { return scene_; }
    bool isMarkedForDestruction() const { return markedForDestruction_; }
    bool isLive() const { return live_; }
    // True while this object goes with a tree being destroyed (from the first
    // OnDisable of that destruction on), so a run-time part can let a whole
    // piece go at once instead of bit by bit.
    bool isBeingTornDown() const;
    // "Root/Child/Leaf", as dumps and error lines name objects.
    std::string path() const;
    // The file this object was built from, or the nearest one above it was
    // (a scene's, or a template's for a copy made while playing); "" for
    // objects made in code. Errors about its data name it.
    const std::string& sourceFile() const;

    // Calls the operation `name` on every component of this object that has
    // one; logs an error when none has.
    void SendMessage(const std::string& operation) const;

    template <class T>
    T& AddComponent();
    Component& AddComponent(const std::string& typeName);

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    // This object's and its descendants' matches, in hierarchy order.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Creates an empty object at the root of the active scene.
    static GameObject& Create(std::string name = "GameObject");
    // First active object with the tag in the loaded scenes (kept ones included).
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);
    static GameObject* Find(const std::string& name);

private:
    friend class Transform;
    friend class Engine;
    friend class Scene;
    friend class SceneBuilder;

    Component& attach(std::unique_ptr<Component> component, const std::type_info& type, uint32_t callbacks);
    Component& attach(std::unique_ptr<Component> component, const TypeInfo& type);
    void setParentInternal(GameObject* parent);
    void refreshActivation(bool parentActive);
    // Brings a freshly built tree into the running world: activation hooks,
    // Awake and OnEnable, in hierarchy order.
    void goLive();
    void wake(Component& component);
    void sleep(Component& component);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool markedForDestruction_ = false;
    bool live_ = false;
    bool tornDown_ = false;                      // set on the root of a destruction
    std::shared_ptr<const std::string> source_;  // set on the roots built from a file
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

// `text` led by the file `object` was built from ("<file>: <text>"), as
// the errors of data files read; `text` alone for an object made in code.
std::string inSourceFile(const GameObject& object, const std::string& text);

// Visits every object of the loaded scenes (kept ones first) in hierarchy
// order until the visitor returns true.
void forEachLoadedObject(const std::function<bool(GameObject&)>& visit);

template <class T>
T* FindObjectOfType() {
    T* found = nullptr;
    forEachLoadedObject([&](GameObject& object) {
        if (object.activeInHierarchy() && !object.isMarkedForDestruction()) found = object.GetComponent<T>();
        return found != nullptr;
    });
    return found;
}

// Every match on the active objects of the loaded scenes, in hierarchy order.
template <class T>
std::vector<T*> FindObjectsOfType() {
    std::vector<T*> found;
    forEachLoadedObject([&](GameObject& object) {
        if (!object.activeInHierarchy() || object.isMarkedForDestruction()) return false;
        for (T* match : object.GetComponents<T>()) found.push_back(match);
        return false;
    });
    return found;
}

// Deferred destruction: the object (with its children) or component goes at
// the end of the frame; OnDestroy runs then.
void Destroy(GameObject* object);
void Destroy(Component* component);
inline void Destroy(GameObject& object) { Destroy(&object); }
inline void Destroy(Component& component) { Destroy(&component); }

template <class T>
T& GameObject::AddComponent() {
    return static_cast<T&>(attach(std::make_unique<T>(), typeid(T), callbackMaskOf<T>()));
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& component : components_) {
        if (component->isMarkedForDestruction()) continue;
        if (auto* match = dynamic_cast<T*>(component.get())) return match;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> found;
    for (const auto& component : components_) {
        if (component->isMarkedForDestruction()) continue;
        if (auto* match = dynamic_cast<T*>(component.get())) found.push_back(match);
    }
    return found;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (const auto& child : children_) {
        if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    if (!includeInactive && !activeInHierarchy_) return found;
    for (T* match : GetComponents<T>()) found.push_back(match);
    for (const auto& child : children_) {
        for (T* match : child->GetComponentsInChildren<T>(includeInactive)) found.push_back(match);
    }
    return found;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* object = this; object; object = object->parent_) {
        if (T* found = object->GetComponent<T>()) return found;
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren() const {
    return owner_->GetComponentInChildren<T>();
}
template <class T>
T* Component::GetComponentInParent() const {
    return owner_->GetComponentInParent<T>();
}
