// Object identity and safe handles.
//
// Every object and component has an id that is never reused and a small life
// block shared with the handles that point at it. Destroying the target
// clears the block, so a `Ref` reads as empty from then on instead of
// dangling. Everything runs on the main thread, so the count is not atomic.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

class Object;

struct LifeBlock {
    Object* target = nullptr;
    uint32_t holders = 0;
};

// Thrown for missing scene data: an empty reference, an absent single
// instance. The run time catches it at each callback boundary.
class ConfigurationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class EmptyReference : public ConfigurationError {
public:
    explicit EmptyReference(const std::string& typeName) : ConfigurationError("empty reference to " + typeName) {}
};

std::string readableTypeName(const std::type_info& type);

class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    uint64_t instanceId() const { return id_; }
    LifeBlock* lifeBlock();

private:
    uint64_t id_;
    LifeBlock* block_ = nullptr;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { reset(target); }
    Ref(T& target) { reset(&target); }
    Ref(const Ref& other) : block_(other.block_), ptr_(other.ptr_) { hold(); }
    Ref(Ref&& other) noexcept : block_(other.block_), ptr_(other.ptr_) {
        other.block_ = nullptr;
        other.ptr_ = nullptr;
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) { reset(other.get()); }
    ~Ref() { release(); }

    Ref& operator=(const Ref& other) {
        if (this != &other) {
            release();
            block_ = other.block_;
            ptr_ = other.ptr_;
            hold();
        }
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            release();
            block_ = other.block_;
            ptr_ = other.ptr_;
            other.block_ = nullptr;
            other.ptr_ = nullptr;
        }
        return *this;
    }
    Ref& operator=(T* target) {
        reset(target);
        return *this;
    }

    T* get() const { return block_ && block_->target ? ptr_ : nullptr; }
    T& operator*() const { return checked(); }
    T* operator->() const { return &checked(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    void reset(T* target = nullptr) {
        release();
        if (!target) return;
        Object* object = nullptr;
        if constexpr (std::is_base_of_v<Object, T>) {
            object = const_cast<std::remove_const_t<T>*>(target);
        } else {
            object = dynamic_cast<Object*>(const_cast<std::remove_const_t<T>*>(target));
        }
        if (!object) return;
        block_ = object->lifeBlock();
        ptr_ = target;
        hold();
    }

private:
    T& checked() const {
        T* target = get();
        if (!target) throw EmptyReference(readableTypeName(typeid(T)));
        return *target;
    }
    void hold() {
        if (block_) ++block_->holders;
    }
    void release() {
        if (block_ && --block_->holders == 0 && !block_->target) delete block_;
        block_ = nullptr;
        ptr_ = nullptr;
    }

    LifeBlock* block_ = nullptr;
    T* ptr_ = nullptr;
};
