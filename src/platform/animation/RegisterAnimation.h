/*
 * Declares the hook that adds the animation components to a registry.
 */
#pragma once

class ComponentRegistry;

void registerAnimationComponents(ComponentRegistry& registry);
