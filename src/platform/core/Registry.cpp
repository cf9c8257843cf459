/*
 * Finds types by name or by C++ type and hands out entries that stay at one address. Explicit
 * registration and the first use of an unregistered type both end in slot(), which finds or makes
 * the entry under the registry mutex. The two maps are only indexes into entries_, which owns the
 * entries. Each entry guards its own cache of base-class answers with a separate mutex.
 */
#include "platform/core/Registry.h"

const FieldInfo* TypeInfo::field(const std::string& fieldName) const {
    for (const FieldInfo& f : fields) {
        if (f.name == fieldName) return &f;
    }
    return nullptr;
}

const std::function<void(Object&)>* TypeInfo::operation(const std::string& operationName) const {
    auto found = operations.find(operationName);
    return found == operations.end() ? nullptr : &found->second;
}

// The test works by throwing and catching, so its answer is kept for each wanted type, false ones
// included. The lock is held while the test runs, so a test must not query the same entry again.
bool TypeInfo::isACached(std::type_index wanted, bool (*test)(const TypeInfo&)) const {
    std::lock_guard lock(isAMutex_);
    auto found = isA_.find(wanted);
    if (found != isA_.end()) return found->second;
    bool answer = test(*this);
    isA_.emplace(wanted, answer);
    return answer;
}

ComponentRegistry& ComponentRegistry::instance() {
    static ComponentRegistry registry;
    return registry;
}

TypeInfo& ComponentRegistry::slot(const std::string& name, std::type_index type, bool claimName) {
    std::lock_guard lock(mutex_);
    auto known = byType_.find(type);
    if (known != byType_.end()) {
        // Registering again (tests do) refreshes the entry in place, so
        // components that point at it stay valid.
        TypeInfo& info = *known->second;
        if (info.name != name) {
            auto old = byName_.find(info.name);
            // Another type may have claimed the old name since, and its mapping must stay.
            if (old != byName_.end() && old->second == &info) byName_.erase(old);
            info.name = name;
        }
        byName_[name] = &info;
        info.fields.clear();
        info.operations.clear();
        return info;
    }
    entries_.push_back(std::make_unique<TypeInfo>());
    TypeInfo& info = *entries_.back();
    info.name = name;
    info.type = type;
    // An unregistered type (a test's local class) never takes a name from
    // another type; a registered one does.
    if (claimName || !byName_.count(name)) byName_[name] = &info;
    byType_[type] = &info;
    return info;
}

const TypeInfo* ComponentRegistry::find(const std::string& name) const {
    std::lock_guard lock(mutex_);
    auto found = byName_.find(name);
    return found == byName_.end() ? nullptr : found->second;
}

const TypeInfo* ComponentRegistry::find(std::type_index type) const {
    std::lock_guard lock(mutex_);
    auto found = byType_.find(type);
    return found == byType_.end() ? nullptr : found->second;
}

const TypeInfo& ComponentRegistry::infoFor(const std::type_info& type, uint32_t callbacks) {
    if (const TypeInfo* known = find(type)) return *known;
    TypeInfo& info = slot(readableTypeName(type), type, false);
    info.callbacks = callbacks;
    return info;
}
