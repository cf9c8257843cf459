#pragma once

class ComponentRegistry;

// Registers every component and data-asset type of this library.
void registerGameComponents(ComponentRegistry& registry);
// The game's looks and sound: faces, scenery, win panel, idle hint, music
// and clicks (RegisterLooks.cpp). Called by registerGameComponents.
void registerLookComponents(ComponentRegistry& registry);
