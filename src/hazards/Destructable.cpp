/*
 * Turns a kill into the destruction of the whole object.
 */
#include "hazards/Destructable.h"

#include "platform/core/GameObject.h"

namespace Tarnel {

void Destructable::Kill() { Destroy(gameObject()); }

}  // namespace Tarnel
