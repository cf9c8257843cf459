// The more-apps page's built-in entries, designer data on the handler's
// object. Only `AndroidApps` is read; the handler destroys this component
// once it has filled the page from it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/presentation/Sprite.h"

namespace Orvane::MoreAppsPage {

class ItemLoader : public Behaviour {
public:
    struct ItemElement {
        std::shared_ptr<Sprite> AppIcon;
        std::string AppName;
        std::string AppId;
    };

    std::vector<ItemElement> AndroidApps;
    std::vector<ItemElement> IosApps;
};

}  // namespace Orvane::MoreAppsPage

template <>
struct FieldCodec<Orvane::MoreAppsPage::ItemLoader::ItemElement> {
    static const char* kind() { return "built-in app entry"; }
    static Orvane::MoreAppsPage::ItemLoader::ItemElement read(const Json& v, FieldContext& context);
};
