/*
 * Declares the audio registration call; a forward declaration keeps Registry.h out.
 */
#pragma once

class ComponentRegistry;

void registerAudioComponents(ComponentRegistry& registry);
