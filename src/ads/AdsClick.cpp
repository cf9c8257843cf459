#include "ads/AdsClick.h"

#include "game/Utility.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/physics/BoxCollider2D.h"

void AdsClick::Update() {
    if (Input::touchCount() < 1 || Utility::getTouched_Phase2D(0) != TouchPhase::Began) return;
    auto* box = GetComponent<BoxCollider2D>();
    // Without its own box a tap anywhere on empty ground would count.
    if (!box) throw ConfigurationError("AdsClick: '" + gameObject().name() + "' has no BoxCollider2D");
    if (Utility::isClicked_2D(box)) TragetObject->SendMessage(SendMessageToTraget);
}
