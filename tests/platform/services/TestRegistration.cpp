// The services stand on every other layer of the run time, so their tests
// register all of those layers' types and the services' own.
#include "TestContext.h"
#include "platform/animation/RegisterAnimation.h"
#include "platform/audio/RegisterAudio.h"
#include "platform/core/Registry.h"
#include "platform/physics/RegisterPhysics.h"
#include "platform/presentation/RegisterPresentation.h"
#include "platform/services/RegisterServices.h"

void registerTestComponents() {
    ComponentRegistry& registry = ComponentRegistry::instance();
    registerPhysicsComponents(registry);
    registerPresentationComponents(registry);
    registerAnimationComponents(registry);
    registerAudioComponents(registry);
    registerServicesComponents(registry);
}
