// The component registry: each type's name, factory, designer fields and
// operations callable by name. Scene files, templates, delayed calls,
// messages and button bindings all go through it.
//
// Registration is explicit: every subsystem library offers one function that
// registers its types (static initialisers are dropped when linking static
// libraries), and the program calls them all at start.
//
//   registry.add<GameManager>("GameManager")
//       .field("fadeAnim", &GameManager::fadeAnim)
//       .operation("NextLevel", &GameManager::NextLevel);
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"

struct FieldInfo {
    std::string name;
    std::string kind;
    std::function<void(Object&, const Json&, FieldContext&)> read;
    // For reference fields: whether the field is empty now (used to name the
    // field in an empty-reference error).
    std::function<bool(const Object&)> isEmptyReference;
    // Writes the current value for state dumps; empty for types that have
    // no dump form and for fields set through a setter.
    std::function<void(const Object&, Json&)> dump;
};

// State a component shows in dumps without files setting it ("playerState").
struct ShownValue {
    std::string name;
    std::function<void(const Object&, Json&)> dump;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    bool isComponent = true;
    uint32_t callbacks = 0;
    std::function<std::unique_ptr<Object>()> create;
    std::vector<FieldInfo> fields;
    std::vector<ShownValue> shown;
    std::unordered_map<std::string, std::function<void(Object&)>> operations;

    // Throws a null T* of the registered class; catching it as U* tells
    // whether the class is a U without making an instance.
    void (*throwNullPointer)() = nullptr;

    const FieldInfo* field(const std::string& fieldName) const;
    const std::function<void(Object&)>* operation(const std::string& operationName) const;
    // Whether instances of this type are a T (a base class or a contract).
    template <class T>
    bool isA() const;

private:
    bool isACached(std::type_index wanted, bool (*test)(const TypeInfo&)) const;
    mutable std::mutex isAMutex_;
    mutable std::unordered_map<std::type_index, bool> isA_;
};

template <class T>
bool TypeInfo::isA() const {
    if (type == typeid(T)) return true;
    return isACached(typeid(T), [](const TypeInfo& info) {
        if (!info.throwNullPointer) return false;
        try {
            info.throwNullPointer();
        } catch (T*) {
            return true;
        } catch (...) {}
        return false;
    });
}

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class Owner, class V>
    TypeBuilder& field(const std::string& name, V Owner::*member) {
        FieldInfo f;
        f.name = name;
        f.kind = FieldCodec<V>::kind();
        f.read = [member](Object& target, const Json& value, FieldContext& context) {
            V decoded = FieldCodec<V>::read(value, context);
            if (!context.checking()) static_cast<T&>(target).*member = std::move(decoded);
        };
        if constexpr (IsRef<V>::value) {
            f.isEmptyReference = [member](const Object& target) { return !(static_cast<const T&>(target).*member); };
        }
        if constexpr (Dumpable<V>) {
            f.dump = [member](const Object& target, Json& out) {
                dumpValue(static_cast<const T&>(target).*member, out);
            };
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // State for dumps only, read from a member or a const getter; scene
    // files cannot set it.
    template <class Owner, class V>
    requires Dumpable<V> TypeBuilder& shows(const std::string& name, V Owner::*member) {
        info_.shown.push_back({name, [member](const Object& target, Json& out) {
                                   dumpValue(static_cast<const T&>(target).*member, out);
                               }});
        return *this;
    }
    template <class Owner, class V>
    requires Dumpable<std::decay_t<V>> TypeBuilder& shows(const std::string& name, V (Owner::*getter)() const) {
        info_.shown.push_back({name, [getter](const Object& target, Json& out) {
                                   dumpValue((static_cast<const T&>(target).*getter)(), out);
                               }});
        return *this;
    }

    // A field whose value goes through a setter (properties with side effects).
    template <class V>
    TypeBuilder& property(const std::string& name, void (T::*setter)(V)) {
        using Value = std::decay_t<V>;
        FieldInfo f;
        f.name = name;
        f.kind = FieldCodec<Value>::kind();
        f.read = [setter](Object& target, const Json& value, FieldContext& context) {
            Value decoded = FieldCodec<Value>::read(value, context);
            if (!context.checking()) (static_cast<T&>(target).*setter)(std::move(decoded));
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }
    // The same, with the getter that shows the value in dumps.
    template <class V, class Owner, class G>
    TypeBuilder& property(const std::string& name, void (T::*setter)(V), G (Owner::*getter)() const) {
        property(name, setter);
        if constexpr (Dumpable<std::decay_t<G>>) {
            info_.fields.back().dump = [getter](const Object& target, Json& out) {
                dumpValue((static_cast<const T&>(target).*getter)(), out);
            };
        }
        return *this;
    }

    template <class Owner>
    TypeBuilder& operation(const std::string& name, void (Owner::*method)()) {
        info_.operations[name] = [method](Object& target) { (static_cast<T&>(target).*method)(); };
        return *this;
    }

private:
    TypeInfo& info_;
};

class ComponentRegistry {
public:
    // The process-wide table of types; filled once at start, read afterwards
    // (also from the background scene parse).
    static ComponentRegistry& instance();

    template <class T>
    TypeBuilder<T> add(const std::string& name) {
        static_assert(std::is_base_of_v<Object, T>);
        TypeInfo& info = slot(name, typeid(T), true);
        info.isComponent = std::is_base_of_v<Component, T>;
        info.callbacks = callbackMaskOf<T>();
        info.create = [] { return std::unique_ptr<Object>(new T()); };
        info.throwNullPointer = [] { throw static_cast<T*>(nullptr); };
        return TypeBuilder<T>(info);
    }

    const TypeInfo* find(const std::string& name) const;
    const TypeInfo* find(std::type_index type) const;

    // The registered entry for a type, or a plain one made on first use for
    // unregistered types (test probes).
    const TypeInfo& infoFor(const std::type_info& type, uint32_t callbacks);

private:
    TypeInfo& slot(const std::string& name, std::type_index type, bool claimName);
    mutable std::mutex mutex_;
    // Entries are never freed: components point at them for their lifetime.
    std::vector<std::unique_ptr<TypeInfo>> entries_;
    std::map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

#include "platform/core/GameObject.h"

template <class T>
bool FieldCodec<Ref<T>>::accepts(const TypeInfo& type) {
    return type.isA<T>();
}

template <class T>
Ref<T> FieldCodec<Ref<T>>::resolve(GameObject& object, const ReferenceText& reference) {
    if constexpr (std::is_same_v<T, GameObject>) {
        return Ref<T>(object);
    } else if constexpr (std::is_same_v<T, Transform>) {
        return Ref<T>(object.transform());
    } else {
        T* match = nullptr;
        if (!reference.component.empty()) {
            match = dynamic_cast<T*>(findComponentByTypeName(object, reference.component));
            if (!match)
                throw FieldError("'#" + reference.id + "/" + reference.component + "' is not a " +
                                 readableTypeName(typeid(T)));
        } else {
            match = object.GetComponent<T>();
            if (!match) throw FieldError("object '#" + reference.id + "' has no " + readableTypeName(typeid(T)));
        }
        return Ref<T>(match);
    }
}
