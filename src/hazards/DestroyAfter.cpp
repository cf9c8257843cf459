/*
 * Start schedules `Remove` by name, which destroys the object.
 */
#include "hazards/DestroyAfter.h"

#include "platform/core/GameObject.h"

namespace Tarnel {

void DestroyAfter::Start() { Invoke("Remove", seconds); }

void DestroyAfter::Remove() { Destroy(gameObject()); }

}  // namespace Tarnel
