/*
 * Numbers objects as they are made and creates the life block only on first request, leaving it to
 * be freed by whichever goes last, the object or its final handle.
 */
#include "platform/core/Ref.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <memory>

namespace {
// Never reused. Atomic because the background scene parse makes objects too.
std::atomic<uint64_t> nextObjectId{1};
}  // namespace

Object::Object() : id_(nextObjectId.fetch_add(1, std::memory_order_relaxed)) {}

Object::~Object() {
    if (!block_) return;
    block_->target = nullptr;
    // Handles still counted keep the block, and the last to release it deletes it.
    if (block_->holders == 0) delete block_;
}

LifeBlock* Object::lifeBlock() {
    if (!block_) block_ = new LifeBlock{this, 0};
    return block_;
}

std::string readableTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    auto colon = name.rfind("::");
    // Keeps what follows the last "::", so a::b::Door gives Door.
    return colon == std::string::npos ? name : name.substr(colon + 2);
}
