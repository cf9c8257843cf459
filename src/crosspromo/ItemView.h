// The parts of one more-apps entry, on the entry template's root.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/presentation/Button.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/Text.h"

namespace Orvane::MoreAppsPage {

class ItemView : public Behaviour {
public:
    Ref<Image> icon;
    Ref<Text> appName;
    Ref<Button> btn;
};

}  // namespace Orvane::MoreAppsPage
