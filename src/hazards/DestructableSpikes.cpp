/*
 * Turns a kill into destruction, whether or not the spikes are armed.
 */
#include "hazards/DestructableSpikes.h"

#include "platform/core/GameObject.h"

namespace Tarnel {

void DestructableSpikes::Kill() { Destroy(gameObject()); }

}  // namespace Tarnel
