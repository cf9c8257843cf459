// What the tile and the promotion window share: on every enable, the
// stored gate, the cache or a first download, then a display refresh that
// makes sure every icon is on disk, shows a random promoted app and picks
// again every 2 seconds.
#pragma once

#include <memory>
#include <string>

#include "crosspromo/PromoHandler.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/presentation/Button.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/Sprite.h"
#include "platform/presentation/Text.h"

class PromoTileHandler : public PromoHandler {
public:
    std::string link = "com.orvane.skyhook";
    Ref<Image> PromoImage;
    Ref<Button> PlayBtn;
    // Optional scene data: the chosen app's title, and what leads the
    // player here (the tile's face, the window's opening button), which
    // stays hidden until a promoted app's own icon is shown, so a shipped
    // placeholder never leads to a store.
    Ref<Text> PromoTitle;
    Ref<GameObject> PromoView;

    int randomNumberofApps = 0;
    std::string id;
    std::shared_ptr<Sprite> img;
    std::shared_ptr<PromoRoutineWithData> cd;
    const std::shared_ptr<WebRequest>& www() const { return lastIconRequest_; }

    void OnEnable() override;
    Routine updateUI(bool forceReplace) override;
    // Opens the store app's page of `link` (refused unless it is a package
    // identifier).
    void GoToLink();

protected:
    PromoTileHandler(const PromoProfile& profile, const char* gateKey, std::shared_ptr<Sprite> (*getSprite)(int))
        : PromoHandler(profile), gateKey_(gateKey), getSprite_(getSprite) {}

private:
    const char* gateKey_;
    std::shared_ptr<Sprite> (*getSprite_)(int);
};
