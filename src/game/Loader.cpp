/*
 * Loads a scene from the stored progress; a missing asset throws before any load.
 */
#include "game/Loader.h"

#include "platform/core/Engine.h"

namespace Tarnel {

void Loader::Start() {
    if (!levelsDATA) throw ConfigurationError("Loader: the field 'levelsDATA' is empty");
    Engine::current().scenes().LoadScene(levelsDATA->LastLevel());
}

}  // namespace Tarnel
