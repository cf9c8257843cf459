/*
 * Asks the coordinator to show the banner once, at Start.
 */
#include "ads/admobShow.h"

#include "ads/Admob_Initialization.h"

void admobShow::Start() { Admob_Initialization::_instance->ShowBanner(); }
