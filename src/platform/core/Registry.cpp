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

TypeInfo& ComponentRegistry::slot(const std::string& name, std::type_index type) {
    std::lock_guard lock(mutex_);
    auto known = byType_.find(type);
    if (known != byType_.end()) {
        // Registering again (tests do) refreshes the entry in place, so
        // components that point at it stay valid.
        TypeInfo& info = *known->second;
        if (info.name != name) {
            byName_[name] = std::move(byName_[info.name]);
            byName_.erase(info.name);
            info.name = name;
        }
        info.fields.clear();
        info.operations.clear();
        return info;
    }
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = type;
    TypeInfo& reference = *info;
    byName_[name] = std::move(info);
    byType_[type] = &reference;
    return reference;
}

const TypeInfo* ComponentRegistry::find(const std::string& name) const {
    std::lock_guard lock(mutex_);
    auto found = byName_.find(name);
    return found == byName_.end() ? nullptr : found->second.get();
}

const TypeInfo* ComponentRegistry::find(std::type_index type) const {
    std::lock_guard lock(mutex_);
    auto found = byType_.find(type);
    return found == byType_.end() ? nullptr : found->second;
}

const TypeInfo& ComponentRegistry::infoFor(const std::type_info& type, uint32_t callbacks) {
    if (const TypeInfo* known = find(type)) return *known;
    TypeInfo& info = slot(readableTypeName(type), type);
    info.callbacks = callbacks;
    return info;
}
