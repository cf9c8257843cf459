// The advertising services of an engine: the desktop stand-ins of
// DesktopAds.h unless a test or a real binding replaced them.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/services/AdOverlay.h"
#include "platform/services/PrimaryAds.h"
#include "platform/services/SecondAds.h"

class DesktopPrimaryAds;
class DesktopSecondAds;

// Per-engine home of both services: the stand-ins unless a test or a real
// binding replaced them. Drives the stand-ins at the start of each frame;
// as the input router's nearest target it takes presses on an ad overlay
// (every press while a full-screen ad is up) and clicks the ad on their
// release.
class AdServices : public EngineModule, private PointerTarget {
public:
    explicit AdServices(Engine& engine);
    ~AdServices() override;
    static AdServices& of(Engine& engine) { return engine.module<AdServices>(); }

    PrimaryAdService& primary();
    SecondAdService& second();
    void setPrimary(std::unique_ptr<PrimaryAdService> service) { primaryReplacement_ = std::move(service); }
    void setSecond(std::unique_ptr<SecondAdService> service) { secondReplacement_ = std::move(service); }
    DesktopPrimaryAds& primaryStandIn() { return *primaryStandIn_; }
    DesktopSecondAds& secondStandIn() { return *secondStandIn_; }

    std::vector<AdOverlay> overlays() const;
    // Whether a full-screen ad of either stand-in is on screen.
    bool fullScreenShown() const;
    bool handleClick(Vector2 point);

    void beginFrame() override;

private:
    bool takePress(Vector2 point) override;
    void pointerReleased(Vector2 point, bool cancelled) override;

    Engine& engine_;
    std::unique_ptr<DesktopPrimaryAds> primaryStandIn_;
    std::unique_ptr<DesktopSecondAds> secondStandIn_;
    std::unique_ptr<PrimaryAdService> primaryReplacement_;
    std::unique_ptr<SecondAdService> secondReplacement_;
    // The frame a full-screen ad was first seen up: a press that lands
    // then was meant for what the ad now covers, and clicks nothing.
    uint64_t fullScreenSince_ = 0;
    bool fullScreenSeen_ = false;
    bool swallowRelease_ = false;
    void noteFullScreen();
};
