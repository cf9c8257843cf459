/*
 * Binds the ad components, with their fields and operations, to text names in the component
 * registry. Each add names a type, and the calls chained to it name the members that can be
 * reached by text. Messages between the components, such as the reward's, travel by such names
 * too.
 */
#include "ads/RegisterAds.h"

#include "ads/Admob_Initialization.h"
#include "ads/AdsClick.h"
#include "ads/HintButton.h"
#include "ads/InilizationRewardedVideo.h"
#include "ads/InterstialAdCaller.h"
#include "ads/RewadedAdCaller.h"
#include "ads/StaticRef.h"
#include "ads/TestAds.h"
#include "ads/admobShow.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"
#include "platform/presentation/ParticleSystem.h"
#include "platform/presentation/Sprite.h"
#include "platform/presentation/Text.h"

// The strings repeat the spelling of the code, odd ones included. The compiler doesn't compare
// them, so renaming a member leaves its string unchanged, and a changed string must be matched
// wherever that text is used.
void registerAdsComponents(ComponentRegistry& registry) {
    // Binds operations only. The callers among the ad components don't need these names: they
    // reach the coordinator through _instance.
    registry.add<Admob_Initialization>("Admob_Initialization")
        .operation("RequestRewardBasedVideo", &Admob_Initialization::RequestRewardBasedVideo)
        .operation("ShowRewardedAds", &Admob_Initialization::ShowRewardedAds)
        .operation("RequestInterstitial", &Admob_Initialization::RequestInterstitial)
        .operation("ShowInterstialAd", &Admob_Initialization::ShowInterstialAd)
        .operation("RequestBanner", &Admob_Initialization::RequestBanner)
        .operation("DestoryBanner", &Admob_Initialization::DestoryBanner)
        .operation("HideBanner", &Admob_Initialization::HideBanner)
        .operation("ShowBanner", &Admob_Initialization::ShowBanner);

    // preference is read once, in Start, so a later change has no effect on that scene's ad.
    registry.add<InterstialAdCaller>("InterstialAdCaller")
        .field("preference", &InterstialAdCaller::preference)
        .operation("AdmobAd", &InterstialAdCaller::AdmobAd);
    registry.add<admobShow>("admobShow");
    // Start overwrites prefName with the parent's name, so a value set before it doesn't last.
    // VideoWatches has to keep this exact text, because the rewarded-video player sends it as a
    // message.
    registry.add<RewadedAdCaller>("RewadedAdCaller")
        .field("prefName", &RewadedAdCaller::prefName)
        .operation("WatchRewardedVideo", &RewadedAdCaller::WatchRewardedVideo)
        .operation("VideoWatches", &RewadedAdCaller::VideoWatches);
    // isShowing is bound with shows because it is worked out from the dots and has no field behind
    // it. VideoWatches is the same message name that the outfit locks answer to, which lets one
    // player pay both.
    registry.add<HintButton>("HintButton")
        .field("lockBadge", &HintButton::lockBadge)
        .field("dot", &HintButton::dot)
        .field("showSeconds", &HintButton::showSeconds)
        .field("traceSeconds", &HintButton::traceSeconds)
        .field("dotSpacing", &HintButton::dotSpacing)
        .field("dotSize", &HintButton::dotSize)
        .field("sortingOrder", &HintButton::sortingOrder)
        .field("offerText", &HintButton::offerText)
        .shows("isShowing", &HintButton::isShowing)
        .operation("Press", &HintButton::Press)
        .operation("VideoWatches", &HintButton::VideoWatches);
    // The two static references are set by code while the game runs and are not bound.
    registry.add<InilizationRewardedVideo>("InilizationRewardedVideo")
        .operation("CallingRewardedVideo", &InilizationRewardedVideo::CallingRewardedVideo);
    // SendMessageToTraget is itself the name of a message: with "WatchRewardedVideo" and a lock as
    // the target, a tap raises that lock's offer.
    registry.add<AdsClick>("AdsClick")
        .field("TragetObject", &AdsClick::TragetObject)
        .field("SendMessageToTraget", &AdsClick::SendMessageToTraget);
    // NoVideo, NoInternet and VideoConformiation are used without a check and must be filled; the
    // other references may stay empty. offeredItem is left out, since the locks and the hint
    // button write it with each offer.
    registry.add<StaticRef>("StaticRef")
        .field("NoVideo", &StaticRef::NoVideo)
        .field("NoInternet", &StaticRef::NoInternet)
        .field("VideoConformiation", &StaticRef::VideoConformiation)
        .field("ConformationText", &StaticRef::ConformationText)
        .field("VideoClosedEarly", &StaticRef::VideoClosedEarly)
        .field("VideoClosedEarlyText", &StaticRef::VideoClosedEarlyText)
        .field("Unlocked", &StaticRef::Unlocked)
        .field("UnlockedText", &StaticRef::UnlockedText)
        .field("UnlockBurst", &StaticRef::UnlockBurst)
        .field("UnlockSound", &StaticRef::UnlockSound)
        .operation("ShowConformationVideo", &StaticRef::ShowConformationVideo)
        .operation("ShowNoVideo", &StaticRef::ShowNoVideo)
        .operation("ShowNoInternet", &StaticRef::ShowNoInternet)
        .operation("ClosedGameObj", &StaticRef::ClosedGameObj)
        .operation("WatchVideoSure", &StaticRef::WatchVideoSure);
    registry.add<TestAds>("TestAds")
        .field("txt", &TestAds::txt)
        .operation("AdmbBanner", &TestAds::AdmbBanner)
        .operation("HideBannerAdmobe", &TestAds::HideBannerAdmobe)
        .operation("AdmobInter", &TestAds::AdmobInter)
        .operation("AdmobReward", &TestAds::AdmobReward)
        .operation("ShowSecondServiceAd", &TestAds::ShowSecondServiceAd)
        .operation("SimpleAdCaller", &TestAds::SimpleAdCaller)
        .operation("Rewarded", &TestAds::Rewarded);
}
