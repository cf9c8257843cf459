/*
 * Declares the one call that registers the presentation components by name.
 */
#pragma once

class ComponentRegistry;

void registerPresentationComponents(ComponentRegistry& registry);
