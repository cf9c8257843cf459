// The app-wide values a designer sets once per build: the three ad unit
// identifiers of the primary ad service, the banner position, the second
// service's game identifier, the more-games and privacy links, and a switch
// that wipes the stored settings at every launch.
//
// On creation the holder publishes itself and three ready-made links in the
// class-wide slots below, keeps its object across scene loads, keeps the
// screen awake and initialises the second ad service. Nothing stops a second
// holder: it runs the same steps again and takes over every slot.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/services/PrimaryAds.h"

// A trigger's wish about ads.
enum class Adspref : int32_t { none = 0, ShowAds = 1 };

template <>
struct EnumNames<Adspref> {
    static constexpr std::pair<const char*, Adspref> values[] = {{"none", Adspref::none},
                                                                 {"ShowAds", Adspref::ShowAds}};
};

template <>
struct EnumNames<AdPosition> {
    static constexpr std::pair<const char*, AdPosition> values[] = {{"Top", AdPosition::Top},
                                                                    {"Bottom", AdPosition::Bottom},
                                                                    {"TopLeft", AdPosition::TopLeft},
                                                                    {"TopRight", AdPosition::TopRight},
                                                                    {"BottomLeft", AdPosition::BottomLeft},
                                                                    {"BottomRight", AdPosition::BottomRight},
                                                                    {"Center", AdPosition::Center}};
};

class AdsValues : public Behaviour {
public:
    // Primary ad service.
    std::string Admob_Banner_ID;
    std::string Admob_Interstial_Id;
    std::string Admob_Rewarded_ID;
    AdPosition adsPosition = AdPosition::Top;
    // Second ad service.
    std::string adServiceId;
    // Extras.
    std::string moreGames;
    std::string privacypolicy;
    bool Playerref = false;

    // The most recently created holder and the links it prepared; empty
    // until the first holder exists.
    static Ref<AdsValues> _instance;
    static std::string more_games;
    static std::string rates_us;
    static std::string privacy_policy;

    static constexpr const char* storeLinkPrefix = "market://details?id=";

    void Awake() override;
};
