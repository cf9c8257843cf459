/*
 * Passes one registry to each platform area in turn, so that a single call covers them all. A new
 * area needs its own call here to be included.
 */
#include "platform/RegisterPlatform.h"

#include "platform/animation/RegisterAnimation.h"
#include "platform/audio/RegisterAudio.h"
#include "platform/core/Registry.h"
#include "platform/physics/RegisterPhysics.h"
#include "platform/presentation/RegisterPresentation.h"
#include "platform/services/RegisterServices.h"

void registerPlatformComponents(ComponentRegistry& registry) {
    registerPhysicsComponents(registry);
    registerPresentationComponents(registry);
    registerServicesComponents(registry);
    registerAnimationComponents(registry);
    registerAudioComponents(registry);
}
