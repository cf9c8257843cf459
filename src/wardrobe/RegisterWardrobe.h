#pragma once

class ComponentRegistry;

// Registers every component and data-asset type of this library.
void registerWardrobeComponents(ComponentRegistry& registry);
