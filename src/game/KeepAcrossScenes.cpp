/*
 * Hands its own object to the scene system on Awake.
 */
#include "game/KeepAcrossScenes.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

void KeepAcrossScenes::Awake() { Engine::current().scenes().keepAcrossScenes(gameObject()); }
