/*
 * Adds a renderer to the presentation module when its object becomes active and removes it when
 * that ends or the renderer is destroyed.
 */
#include "platform/presentation/Renderer.h"

#include "platform/core/Engine.h"
#include "platform/presentation/Presentation.h"

Renderer::~Renderer() {
    // A negative slot means there is nothing to remove, and the engine may already be gone at
    // shutdown.
    if (drawSlot_ < 0 || !Engine::exists()) return;
    if (auto* module = Engine::current().findModule<PresentationModule>()) module->remove(*this);
}

void Renderer::onActivation(bool activeInHierarchy) {
    auto& module = PresentationModule::of(Engine::current());
    if (activeInHierarchy) module.add(*this);
    else module.remove(*this);
}
