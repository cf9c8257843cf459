#pragma once

class ComponentRegistry;

// Registers the run time's own component types (bodies, colliders,
// renderers, widgets, audio).
void registerPlatformComponents(ComponentRegistry& registry);
