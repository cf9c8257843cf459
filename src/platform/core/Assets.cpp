/*
 * Turns scene, template and data asset files into objects in separate stages. AssetCache resolves
 * a path, has the text read and lets FileReader make a description in two passes: structure and
 * ids first, then the fields checked against them. Builder later creates objects from that
 * description and queues their component fields until the whole file's objects exist, so the
 * description must outlive the Builder. SceneBuilder then hands the finished trees to a parent or
 * scene and wakes them last. Templates and data assets are cached by resolved path behind one
 * mutex, while a scene is read anew on each call.
 */
#include "platform/core/Assets.h"

#include "platform/core/AssetDescriptions.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLimits.h"
#include "platform/core/SceneText.h"

namespace fs = std::filesystem;
using namespace std::literals;

struct Placement {
    Vector3 position;
    Vector3 rotation;
};

// The one place outside GameObject that assembles object trees.
class SceneBuilder {
public:
    static Component& attach(GameObject& object, std::unique_ptr<Component> component, const TypeInfo& type) {
        return object.attach(std::move(component), type);
    }
    static void addChild(GameObject& parent, std::unique_ptr<GameObject> child) {
        child->parent_ = &parent;
        parent.children_.push_back(std::move(child));
    }
    static void wake(GameObject& root) { root.goLive(); }
    static void setSource(GameObject& root, std::shared_ptr<const std::string> file) { root.source_ = std::move(file); }
    static void setScene(GameObject& object, Scene* scene) {
        object.scene_ = scene;
        for (auto& child : object.children_) setScene(*child, scene);
    }
    // Takes ownership of a built tree that is not yet live. Without a parent it goes to the active
    // scene; if there is none, the throw destroys the tree, since root still owns it. Waking comes
    // last, once parent, scene and position are set, so code that runs on waking finds the object
    // where it was asked for.
    static GameObject& place(std::unique_ptr<GameObject> root, Transform* parent,
                             std::optional<Placement> placement = std::nullopt) {
        GameObject* placed = nullptr;
        if (parent) {
            GameObject& p = parent->gameObject();
            setScene(*root, p.scene_);
            placed = root.get();
            addChild(p, std::move(root));
        } else {
            Scene* scene = Engine::current().scenes().activeScene();
            if (!scene) throw ConfigurationError("no active scene to instantiate into");
            placed = &scene->adopt(std::move(root));
        }
        if (placement) {
            placed->transform().setPosition(placement->position);
            // The requested rotation counts from the world but is stored relative to the parent,
            // so the parent's angles are subtracted: 90 about z under a parent turned by 30 gives
            // a local 60. A root has nothing to subtract.
            Transform* p = placed->transform().parent();
            Vector3 inherited = p ? p->eulerAngles() : Vector3{};
            placed->transform().setLocalEulerAngles(placement->rotation - inherited);
        }
        wake(*placed);
        return *placed;
    }
};

namespace {

// Where an object without a name or id stands in its list: "(child 2)".
struct Unnamed {
    const char* list;  // "child", "object", or null for the root
    size_t index = 0;
    std::string text() const {
        if (!list) return "(root)";
        std::string text = "(";
        text += list;
        text += ' ';
        text += std::to_string(index);
        text += ')';
        return text;
    }
};

// A name "Player" stays as it is, an object with only the id "door" becomes "#door", and anything
// else gets its place in the list. A name or id that is not a string is passed over here, because
// the label is needed for the very message that will reject it.
std::string objectLabel(const RawObject& raw, const Unnamed& unnamed) {
    if (!raw.other) {
        const Json* name = findField(raw.plain, "name");
        if (name && name->is_string()) return name->get<std::string>();
        const Json* id = findField(raw.plain, "id");
        if (id && id->is_string()) return "#" + id->get<std::string>();
    }
    return unnamed.text();
}

// The two kinds of field lists: a component's, and a record of an override.
const std::string& fieldKey(const std::pair<std::string, Json>& field) { return field.first; }
const Json& fieldValue(const std::pair<std::string, Json>& field) { return field.second; }
template <class Item>
const std::string& fieldKey(const Item& item) {
    return item.key();
}
template <class Item>
const Json& fieldValue(const Item& item) {
    return item.value();
}

// The component types an object of a file will have when it is built: its
// own and, for a template instance, those of the template root.
void forEachDeclared(const ObjectDescription& d, const std::function<void(const TypeInfo&)>& visit) {
    for (const auto& c : d.components) visit(*c.type);
    // A template root may itself be an instance of another template, so the walk follows the whole
    // chain. It ends because loadTemplate refuses a template that includes itself.
    if (d.prefab) forEachDeclared(d.prefab->root, visit);
}

class CheckContext : public FieldContext {
public:
    CheckContext(const FileDescription& file, AssetCache& cache) : file_(file), cache_(cache) {}
    bool checking() const override { return true; }
    // Proves that the id exists but has no object to hand out, as nothing is built during the
    // check; a field reader has to accept null while checking() is true.
    GameObject* object(const std::string& id) override {
        if (!file_.ids.count(id)) throw FieldError("no object with id '" + id + "' in this file");
        return nullptr;
    }
    // The id must have passed object() first: ids.at throws std::out_of_range, not a FieldError,
    // for an id the file lacks. Transform is let through by name because an object has one without
    // listing it.
    void checkComponent(const std::string& id, const std::string& typeName) override {
        bool declared = typeName == "Transform";
        forEachDeclared(*file_.ids.at(id), [&](const TypeInfo& type) { declared = declared || type.name == typeName; });
        if (!declared) throw FieldError("object '#" + id + "' has no component " + typeName);
    }
    void checkTarget(const std::string& id, const std::string& typeName, TypeTest accepts,
                     const std::string& wanted) override {
        // With a type name, only that type's fitness is judged; a name the registry does not know
        // passes here, and whether the object has the component is for checkComponent to answer.
        // Without one, a single acceptable component among the declared ones is enough.
        if (!typeName.empty()) {
            const TypeInfo* named = ComponentRegistry::instance().find(typeName);
            if (named && !accepts(*named)) throw FieldError("'#" + id + "/" + typeName + "' is not a " + wanted);
            return;
        }
        bool found = false;
        forEachDeclared(*file_.ids.at(id), [&](const TypeInfo& type) { found = found || accepts(type); });
        if (!found) throw FieldError("object '#" + id + "' has no " + wanted);
    }
    std::string assetPath(const std::string& path) const override { return cache_.resolve(path, file_.folder); }
    AssetCache& assets() override { return cache_; }

private:
    const FileDescription& file_;
    AssetCache& cache_;
};

// Reads one file into a description, checking structure, types and fields.
class FileReader {
public:
    FileReader(AssetCache& cache, FileDescription& file) : cache_(cache), file_(file) {}

    // Takes the values out of `raw`, which is thrown away afterwards.
    ObjectDescription readObject(RawObject& raw, const std::string& parentLabel, const Unnamed& unnamed) {
        sortFields(raw.plain);
        std::string own = objectLabel(raw, unnamed);
        // Labels nest with slashes and count from 0: an unnamed third child of "Player" is
        // "Player/(child 2)".
        std::string label = parentLabel.empty() ? own : parentLabel + "/" + own;
        auto fail = [&](const std::string& why, const std::string& key = "") {
            return DataError({file_.path, label, "object", "", key}, why);
        };
        if (raw.other) throw fail("expected an object, got " + describeJson(*raw.other));
        ++objectsRead_;
        ObjectDescription d;
        d.label = label;
        for (auto& [key, value] : raw.plain) {
            if (!readPlainKey(d, key, value, label)) throw fail("unknown key '" + key + "'");
        }
        // Handled after the plain keys, because the prefab among them is what makes overrides
        // legal. The second pass dereferences d.prefab on the strength of this test.
        if (raw.overrides) {
            if (!d.prefab) throw fail("'overrides' needs a 'prefab'");
            if (!raw.overrides->is_object()) throw fail("expected an object of component types", "overrides");
            d.overrides = std::move(*raw.overrides);
        }
        if (raw.hasComponents) {
            if (raw.componentsOther) throw fail("expected a list", "components");
            d.components.reserve(raw.components.size());
            for (auto& c : raw.components) d.components.push_back(readComponent(c, label));
        }
        if (raw.hasChildren) {
            if (raw.childrenOther) throw fail("expected a list", "children");
            d.children.reserve(raw.children.size());
            for (auto& child : raw.children)
                d.children.push_back(readObject(child, label, {"child", d.children.size()}));
        }
        return d;
    }

    // Before `index`: the table of ids takes its memory once.
    void reserveIds() { file_.ids.reserve(objectsRead_); }

    // Stores the address of each description, so the tree must already sit in its final place: the
    // loaders fill asset->root or asset->objects completely before they call this. Moving or
    // growing those lists afterwards would leave ids pointing at dead objects.
    void index(const ObjectDescription& d) {
        if (!d.id.empty()) {
            if (!file_.ids.emplace(d.id, &d).second)
                throw DataError({file_.path, d.label}, "duplicate id '" + d.id + "'");
        }
        for (const auto& child : d.children) index(child);
    }

    // Second pass, once every id of the file is known.
    void check(const ObjectDescription& d) {
        CheckContext context(file_, cache_);
        const std::string& label = d.label;
        for (const auto& c : d.components) checkFields(*c.type, c.fields, context, label);
        for (auto& [typeName, fields] : d.overrides.items()) {
            const TypeInfo* type = ComponentRegistry::instance().find(typeName);
            // Components that the instance adds itself count too, as create attaches them before
            // it looks up override targets. Refusing other types here lets create use the
            // component it finds without a test for null.
            if (!type || !declares(*d.prefab, d, typeName))
                throw DataError({file_.path, label},
                                "override for component " + typeName + " that the template root does not have");
            if (!fields.is_object())
                throw DataError({file_.path, label}, "override " + typeName + ": expected an object");
            checkFields(*type, fields.items(), context, label);
        }
        for (const auto& child : d.children) check(child);
    }

private:
    // One key of an object that holds a plain value; false for the others.
    bool readPlainKey(ObjectDescription& d, const std::string& key, const Json& value, const std::string& label) {
        auto fail = [&](const std::string& why) { return DataError({file_.path, label, "object", "", key}, why); };
        auto text = [&] {
            if (!value.is_string()) throw fail("expected a string, got " + describeJson(value));
            return value.get<std::string>();
        };
        auto vector = [&] {
            try {
                auto n = readNumbers(value, 2, 3, "a list of 2 or 3 numbers");
                // A 2D scale keeps z at 1, as a left-out z of a position stays 0.
                float z = n.size() > 2 ? n[2] : (key == "scale" ? 1.0f : 0.0f);
                return Vector3{n[0], n[1], z};
            } catch (const FieldError& error) {
                throw fail(error.what());
            }
        };
        const std::string_view k = key;
        if (k == "id"sv) d.id = text();
        else if (k == "name"sv) d.name = text();
        else if (k == "tag"sv) d.tag = text();
        else if (k == "position"sv) d.position = vector();
        else if (k == "rotation"sv) d.rotation = vector();
        else if (k == "scale"sv) d.scale = vector();
        else if (k == "layer"sv) {
            std::string layer = text();
            int index = LayerMask::NameToLayer(layer);
            if (index < 0) throw fail("unknown layer '" + layer + "'");
            d.layer = index;
        } else if (k == "active"sv) {
            if (!value.is_boolean()) throw fail("expected a bool, got " + describeJson(value));
            d.active = value.get<bool>();
        } else if (k == "prefab"sv) {
            std::string prefab = text();
            // The template is loaded, or found in the cache, during the first pass, so the later
            // check can ask which components it brings. Its error is wrapped as text, so the
            // message names both the object here that wanted the template and the trouble inside
            // it.
            try {
                d.prefab = cache_.loadTemplate(cache_.resolve(prefab, file_.folder));
            } catch (const DataError& error) {
                throw fail(error.what());
            }
        } else {
            return false;
        }
        return true;
    }

    static bool declares(const TemplateAsset& prefab, const ObjectDescription& instance, const std::string& typeName) {
        for (const auto& c : instance.components) {
            if (c.type->name == typeName) return true;
        }
        for (const auto& c : prefab.root.components) {
            if (c.type->name == typeName) return true;
        }
        return prefab.root.prefab && declares(*prefab.root.prefab, prefab.root, typeName);
    }

    ComponentDescription readComponent(RawComponent& c, const std::string& label) {
        auto fail = [&](const std::string& why) { return DataError({file_.path, label}, why); };
        if (c.other) throw fail("component without a \"type\": " + describeJson(*c.other));
        sortFields(c.fields);
        const Json* typeValue = findField(c.fields, "type");
        if (!typeValue || !typeValue->is_string())
            throw fail("component without a \"type\": " + describeJson(recordOf(c.fields)));
        std::string typeName = typeValue->get<std::string>();
        const TypeInfo* type = ComponentRegistry::instance().find(typeName);
        // Builder relies on these conditions: it calls create without a test and casts the result
        // to Component. Data asset types share the registry, so being registered is not enough.
        if (!type || !type->isComponent || !type->create) throw fail("unknown component type '" + typeName + "'");
        ComponentDescription d;
        d.type = type;
        // "type" picks the class and would fail in checkFields as an unknown field if it stayed in
        // the list. typeValue points into this list and must not be used after the erase, hence
        // the copy in typeName.
        std::erase_if(c.fields, [](const auto& field) { return field.first == "type"; });
        d.fields = std::move(c.fields);
        return d;
    }

    template <class Fields>
    void checkFields(const TypeInfo& type, const Fields& fields, FieldContext& context, const std::string& label) {
        // A bare Object stands in for the component, so a field reader may validate the value but
        // must not store it in the target while checking() is true. Only FieldError gets file and
        // field added below; a reader that can fail in other ways has to convert, as readDataAsset
        // does.
        Object scratch;
        for (const auto& item : fields) {
            // Plain names: clang 14 cannot capture structured bindings.
            const std::string& key = fieldKey(item);
            const Json& value = fieldValue(item);
            auto fail = [&](const std::string& why) {
                return DataError({file_.path, label, "object", type.name, key}, why);
            };
            const FieldInfo* field = type.field(key);
            if (!field) {
                if (key == "enabled") {
                    if (!value.is_boolean()) throw fail("expected a bool, got " + describeJson(value));
                    continue;
                }
                throw fail("unknown field");
            }
            try {
                field->read(scratch, value, context);
            } catch (const FieldError& error) {
                throw fail(error.what());
            }
        }
    }

    AssetCache& cache_;
    FileDescription& file_;
    size_t objectsRead_ = 0;
};

void describeFile(FileDescription& file, const std::string& path) {
    file.path = path;
    file.folder = fs::path(path).parent_path().string();
}

// Building: objects first, then every field (so references can point
// anywhere in the file), then the whole tree goes live at once.
class Builder {
public:
    // One for each template instance or scene being built, not for each file: two copies of a
    // template with the id "gun" keep separate entries, so a reference inside a copy finds that
    // copy's own object.
    struct Scope {
        const FileDescription* file;
        std::unordered_map<std::string, GameObject*> ids;
    };

    std::unique_ptr<GameObject> create(const ObjectDescription& d, Scope& scope) {
        std::unique_ptr<GameObject> object;
        if (d.prefab) {
            // The instance is the template's root object itself, not a wrapper around it. Values
            // set on the instance are laid over it, unset optionals leave the template's values,
            // and components and children are added to those the template brought.
            Scope& inner = newScope(d.prefab->file);
            object = create(d.prefab->root, inner);
        } else {
            object = std::make_unique<GameObject>("GameObject");
        }
        if (d.name) object->setName(*d.name);
        if (d.tag) object->setTag(*d.tag);
        if (d.layer) object->setLayer(*d.layer);
        if (d.active) object->SetActive(*d.active);
        Transform& t = object->transform();
        if (d.position) t.setLocalPosition(*d.position);
        if (d.rotation) t.setLocalEulerAngles(*d.rotation);
        if (d.scale) t.setLocalScale(*d.scale);
        for (const auto& c : d.components) {
            std::unique_ptr<Object> made = c.type->create();
            std::unique_ptr<Component> component(static_cast<Component*>(made.release()));
            Component& added = SceneBuilder::attach(*object, std::move(component), *c.type);
            // Only addresses are queued: the object owns the component and the description owns
            // the fields, so both must live until applyFields has run.
            pending_.push_back({&added, &c.fields, nullptr, &scope});
        }
        // Queue order decides who wins. The template's own fields were queued by the inner create,
        // so an override comes later: a speed of 2 in the template and 5 in the override ends as
        // 5. With nested templates the outermost override is applied last.
        for (auto& [typeName, fields] : d.overrides.items()) {
            Object* target = findComponentByTypeName(*object, typeName);
            pending_.push_back({static_cast<Component*>(target), nullptr, &fields, &scope});
        }
        for (const auto& childDescription : d.children) {
            SceneBuilder::addChild(*object, create(childDescription, scope));
        }
        if (!d.id.empty()) scope.ids[d.id] = object.get();
        return object;
    }

    Scope& newScope(const FileDescription& file) {
        // Scopes are held by pointer because create keeps references and Pending keeps addresses
        // while nested templates add more; a vector of plain scopes would move them as it grows.
        scopes_.push_back(std::make_unique<Scope>(Scope{&file, {}}));
        scopes_.back()->ids.reserve(file.ids.size());
        return *scopes_.back();
    }

    void applyFields(AssetCache& cache) {
        for (auto& p : pending_) {
            if (p.fields) apply(p, *p.fields, cache);
            else apply(p, p.record->items(), cache);
        }
    }

private:
    class BuildContext : public FieldContext {
    public:
        BuildContext(Scope& scope, AssetCache& cache) : scope_(scope), cache_(cache) {}
        bool checking() const override { return false; }
        GameObject* object(const std::string& id) override {
            auto found = scope_.ids.find(id);
            if (found == scope_.ids.end()) throw FieldError("no object with id '" + id + "'");
            return found->second;
        }
        void checkComponent(const std::string&, const std::string&) override {}
        std::string assetPath(const std::string& path) const override {
            return cache_.resolve(path, scope_.file->folder);
        }
        AssetCache& assets() override { return cache_; }

    private:
        Scope& scope_;
        AssetCache& cache_;
    };

    struct Pending {
        Component* component;
        const FieldList* fields;  // a component's, or
        const Json* record;       // an override's
        Scope* scope;
    };

    template <class Fields>
    static void apply(const Pending& p, const Fields& fields, AssetCache& cache) {
        BuildContext context(*p.scope, cache);
        for (const auto& item : fields) {
            const std::string& key = fieldKey(item);
            const Json& value = fieldValue(item);
            const FieldInfo* field = p.component->type().field(key);
            try {
                // The same precedence as in checkFields: a type's own field called "enabled" goes
                // before the Behaviour switch. The value was checked to be a bool there, so it is
                // converted directly.
                if (field) {
                    field->read(*p.component, value, context);
                } else if (key == "enabled" && p.component->isBehaviour()) {
                    static_cast<Behaviour*>(p.component)->setEnabled(value.get<bool>());
                }
            } catch (const std::exception& error) {
                throw DataError(
                    {p.scope->file->path, p.component->gameObject().path(), "object", p.component->typeName(), key},
                    error.what());
            }
        }
    }
    std::vector<Pending> pending_;
    std::vector<std::unique_ptr<Scope>> scopes_;
};

}  // namespace

AssetCache::AssetCache(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {}

// Only a path starting with "./" looks at the folder: "./a.json" from "/game/ui" gives
// "/game/ui/a.json", while "sounds/win.wav" goes under the assets folder, as does "./a.json" when
// the folder is empty. A path starting with a slash returns unchanged, so resolving an absolute
// result again does not alter its location. Normalising turns "a/../b" into "b", which gives both
// spellings one cache key.
std::string AssetCache::resolve(const std::string& path, const std::string& folder) const {
    if (path.rfind("./", 0) == 0 && !folder.empty())
        return (fs::path(folder) / path.substr(2)).lexically_normal().string();
    if (!path.empty() && path.front() == '/') return path;
    return (fs::path(assetsDir_) / path).lexically_normal().string();
}

std::shared_ptr<const TemplateAsset> AssetCache::loadTemplate(const std::string& path) {
    std::string resolved = resolve(path);
    {
        // Held for the lookup only. Reading the file below may come back here for a nested
        // template, which takes the same lock.
        std::lock_guard lock(mutex_);
        auto found = templates_.find(resolved);
        if (found != templates_.end()) return found->second;
    }
    // Cycles are found per thread: the main thread and the background parse
    // may read the same template at once, which is no cycle.
    thread_local std::set<std::string> beingRead;
    // If A uses B and B uses A, the second request for A finds no cached entry, as A is stored
    // only when finished, and insert fails. This throw comes before Done exists, so the outer
    // read's entry stays until that read ends.
    if (!beingRead.insert(resolved).second) throw DataError({resolved}, "template includes itself");
    // Removes the entry on every way out, so a template that failed to load can be tried again
    // instead of being reported as a cycle.
    struct Done {
        const std::string& file;
        ~Done() { beingRead.erase(file); }
    } done{resolved};

    RawFile raw = readSceneText(resolved, true);
    auto asset = std::make_shared<TemplateAsset>();
    describeFile(asset->file, resolved);
    // From here on, held() adds what this thread obtains to this template's list. A nested
    // template puts its own list in front and restores this one when it is done.
    HeldByFile holding(asset->file.held);
    if (!raw.isRecord || !raw.hasObject) throw DataError({resolved}, "a template needs one \"object\"");
    FileReader reader(*this, asset->file);
    asset->root = reader.readObject(raw.object, "", {nullptr});
    checkSceneSize(*asset);
    reader.reserveIds();
    reader.index(asset->root);
    reader.check(asset->root);
    std::lock_guard lock(mutex_);
    // The first copy read wins, so every user shares one.
    return templates_.emplace(resolved, std::move(asset)).first->second;
}

std::shared_ptr<const SceneAsset> AssetCache::loadScene(const std::string& path) {
    std::string resolved = resolve(path);
    RawFile raw = readSceneText(resolved, false);
    auto asset = std::make_shared<SceneAsset>();
    describeFile(asset->file, resolved);
    HeldByFile holding(asset->file.held);
    FileReader reader(*this, asset->file);
    if (!raw.isRecord) throw DataError({resolved}, "expected a scene object");
    if (!raw.scene || !raw.scene->is_string())
        throw DataError({resolved, "", "object", "", "scene"}, "expected the scene's name");
    asset->name = raw.scene->get<std::string>();
    if (!raw.hasObjects || raw.objectsOther)
        throw DataError({resolved, "", "object", "", "objects"}, "expected a list");
    asset->objects.reserve(raw.objects.size());
    for (auto& o : raw.objects) asset->objects.push_back(reader.readObject(o, "", {"object", asset->objects.size()}));
    checkSceneSize(*asset);
    reader.reserveIds();
    for (const auto& o : asset->objects) reader.index(o);
    // A separate loop, because a reference in the first object may name an id of the last.
    for (const auto& o : asset->objects) reader.check(o);
    return asset;
}

std::shared_ptr<ScriptableObject> AssetCache::loadData(const std::string& path) {
    std::string resolved = resolve(path);
    {
        std::lock_guard lock(mutex_);
        auto found = data_.find(resolved);
        if (found != data_.end()) return found->second;
    }
    Json j = readDataFile(resolved);
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
        throw DataError({resolved}, "a data asset needs a \"type\"");
    const TypeInfo* type = ComponentRegistry::instance().find(j["type"].get<std::string>());
    // The opposite of the test in readComponent: the result of create is cast to ScriptableObject
    // below, so a component type has to be turned away here.
    if (!type || type->isComponent || !type->create)
        throw DataError({resolved, "", "object", "", "type"},
                        "unknown data asset type '" + j["type"].get<std::string>() + "'");
    FileDescription file;
    describeFile(file, resolved);
    CheckContext context(file, *this);
    std::unique_ptr<Object> made = type->create();
    std::shared_ptr<ScriptableObject> asset(static_cast<ScriptableObject*>(made.release()));
    // Data assets hold plain values, so checking and reading are one pass.
    class ValueContext : public CheckContext {
    public:
        using CheckContext::CheckContext;
        // False tells field readers to store their values. The id table of this file is empty, so
        // looking up an object by id fails with a FieldError.
        bool checking() const override { return false; }
    } values(file, *this);
    for (auto& [key, value] : j.items()) {
        if (key == "type") continue;
        const FieldInfo* field = type->field(key);
        try {
            if (!field) throw FieldError("unknown field");
            field->read(*asset, value, values);
        } catch (const std::exception& error) {
            throw DataError({resolved, "", "object", "", key}, error.what());
        }
    }
    std::lock_guard lock(mutex_);
    // If another thread stored the same file meanwhile, its object is returned and this one
    // dropped, so users share one instance.
    return data_.emplace(resolved, asset).first->second;
}

namespace {
// Kept per thread, so a scene parsed in the background does not collect files loaded by the main
// thread. Null outside a read, when held() just passes its argument through.
thread_local std::vector<std::shared_ptr<void>>* heldByFileBeingRead = nullptr;
}  // namespace

AssetCache::HeldByFile::HeldByFile(std::vector<std::shared_ptr<void>>& into) : previous_(heldByFileBeingRead) {
    heldByFileBeingRead = &into;
}

AssetCache::HeldByFile::~HeldByFile() { heldByFileBeingRead = previous_; }

std::shared_ptr<void> AssetCache::held(std::shared_ptr<void> found) {
    if (heldByFileBeingRead && found) heldByFileBeingRead->push_back(found);
    return found;
}

// The cache keeps only weak references to shared files: once the last owner lets go, this returns
// null and the file has to be loaded again. The strong references collected by held() prevent that
// between check and build.
std::shared_ptr<void> AssetCache::findShared(const std::string& slot) {
    std::lock_guard lock(mutex_);
    auto found = shared_.find(slot);
    return found == shared_.end() ? nullptr : found->second.lock();
}

// Two threads may both miss in findShared and load the same file. The first to arrive here wins
// and the second gets that copy, so callers must go on with the returned pointer, not the one they
// passed in. An expired entry is refilled.
std::shared_ptr<void> AssetCache::keepShared(const std::string& slot, std::shared_ptr<void> loaded) {
    std::lock_guard lock(mutex_);
    std::weak_ptr<void>& kept = shared_[slot];
    if (auto alive = kept.lock()) return alive;
    kept = loaded;
    return loaded;
}

std::shared_ptr<ScriptableObject> readDataAsset(const Json& v, FieldContext& context) {
    if (v.is_null()) return {};
    if (!v.is_string()) throw FieldError("expected a data asset path, got " + describeJson(v));
    try {
        return context.assets().loadData(context.assetPath(v.get<std::string>()));
    } catch (const std::exception& error) {
        throw FieldError(error.what());
    }
}

namespace {
std::unique_ptr<GameObject> buildInstance(const Prefab& prefab) {
    if (!prefab) throw EmptyReference("template");
    Engine& engine = Engine::current();
    Builder builder;
    auto& scope = builder.newScope(prefab.asset->file);
    std::unique_ptr<GameObject> root = builder.create(prefab.asset->root, scope);
    builder.applyFields(engine.assets());
    // Shares the template's own path: copies made while playing cost no string each.
    SceneBuilder::setSource(*root, std::shared_ptr<const std::string>(prefab.asset, &prefab.asset->file.path));
    return root;
}
}  // namespace

GameObject& Instantiate(const Prefab& prefab, Transform* parent) {
    return SceneBuilder::place(buildInstance(prefab), parent);
}

GameObject& Instantiate(const Prefab& prefab, Vector3 position, Vector3 rotation, Transform* parent) {
    return SceneBuilder::place(buildInstance(prefab), parent, Placement{position, rotation});
}

// Builds the roots without touching a scene, so a field that fails throws while nothing has been
// placed, and the unfinished roots are destroyed with the list.
PreparedScene prepareScene(const SceneAsset& asset) {
    Engine& engine = Engine::current();
    Builder builder;
    auto& scope = builder.newScope(asset.file);
    PreparedScene prepared;
    prepared.roots.reserve(asset.objects.size());
    for (const auto& o : asset.objects) prepared.roots.push_back(builder.create(o, scope));
    builder.applyFields(engine.assets());
    // A copy of the path, shared by the roots, so they do not depend on the scene description
    // after the build.
    auto source = std::make_shared<const std::string>(asset.file.path);
    for (auto& root : prepared.roots) SceneBuilder::setSource(*root, source);
    return prepared;
}

// Every root joins the scene before the first is woken, so code run on waking can already find the
// later ones. The prepared list is emptied, so it can be placed only once.
void placeScene(PreparedScene& prepared, Scene& scene) {
    std::vector<GameObject*> placed;
    placed.reserve(prepared.roots.size());
    for (auto& root : prepared.roots) placed.push_back(&scene.adopt(std::move(root)));
    prepared.roots.clear();
    // Awake may move a root to the kept scene, so walk the copy.
    for (GameObject* root : placed) SceneBuilder::wake(*root);
}

void buildScene(const SceneAsset& asset, Scene& scene) {
    PreparedScene prepared = prepareScene(asset);
    placeScene(prepared, scene);
}
