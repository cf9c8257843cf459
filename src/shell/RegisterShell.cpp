/*
 * Ties the shell's component types to the text names they go by in the registry, and their members
 * to names of their own. Each type gets one add() call, and the calls chained on it pass member
 * pointers: field() takes a data member, operation() a method to run, shows() a const getter.
 * registerShellComponents is the entry point and hands the same registry to a local helper for the
 * stage select and its tiles. Names are plain strings, so renaming a C++ member leaves its
 * registered name as it was until the string is changed too.
 */
#include "shell/RegisterShell.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/Text.h"
#include "shell/AdsValues.h"
#include "shell/CloseOnBack.h"
#include "shell/InternetConnectivity.h"
#include "shell/MainPageFunctions.h"
#include "shell/MenuScript.h"
#include "shell/SOUNDBTN.h"
#include "shell/StageSelect.h"
#include "shell/homeButton.h"

namespace {
// The stage select and its tiles.
void registerStageSelect(ComponentRegistry& registry) {
    // The working state (joined_, page_ and made_) is private and has no entry here. The page
    // number and the open flag are offered through getters; the operations change them, since
    // those keep the page in range and the back key in step with the panel.
    registry.add<StageSelect>("StageSelect")
        .field("panel", &StageSelect::panel)
        .field("totalText", &StageSelect::totalText)
        .field("lockedSound", &StageSelect::lockedSound)
        .field("litStar", &StageSelect::litStar)
        .field("unlitStar", &StageSelect::unlitStar)
        .field("tilePrefab", &StageSelect::tilePrefab)
        .field("tiles", &StageSelect::tiles)
        .field("columns", &StageSelect::columns)
        .field("perPage", &StageSelect::perPage)
        .field("tileSpacing", &StageSelect::tileSpacing)
        .field("pageText", &StageSelect::pageText)
        .field("titleText", &StageSelect::titleText)
        .field("pageTitles", &StageSelect::pageTitles)
        .field("previousPage", &StageSelect::previousPage)
        .field("nextPage", &StageSelect::nextPage)
        .operation("PreviousPage", &StageSelect::PreviousPage)
        .operation("NextPage", &StageSelect::NextPage)
        .shows("page", &StageSelect::page)
        .operation("Open", &StageSelect::Open)
        .operation("Close", &StageSelect::Close)
        .shows("isOpen", &StageSelect::isOpen);
    // For tiles made by StageSelect::BuildTiles, stage and select are overwritten with the tile's
    // number and its owner, so values given to the template do not last. Refresh has no entry
    // because StageSelect calls it directly.
    registry.add<StageSelectButton>("StageSelectButton")
        .field("stage", &StageSelectButton::stage)
        .field("select", &StageSelectButton::select)
        .field("label", &StageSelectButton::label)
        .field("lockIcon", &StageSelectButton::lockIcon)
        .field("stars", &StageSelectButton::stars)
        .field("shakeSeconds", &StageSelectButton::shakeSeconds)
        .field("shakeAmount", &StageSelectButton::shakeAmount)
        .shows("isShaking", &StageSelectButton::isShaking)
        .operation("Choose", &StageSelectButton::Choose);
}
}  // namespace

void registerShellComponents(ComponentRegistry& registry) {
    registerStageSelect(registry);

    // Data only: no operation is registered for this type.
    registry.add<AdsValues>("AdsValues")
        .field("Admob_Banner_ID", &AdsValues::Admob_Banner_ID)
        .field("Admob_Interstial_Id", &AdsValues::Admob_Interstial_Id)
        .field("Admob_Rewarded_ID", &AdsValues::Admob_Rewarded_ID)
        .field("adsPosition", &AdsValues::adsPosition)
        .field("adServiceId", &AdsValues::adServiceId)
        .field("moreGames", &AdsValues::moreGames)
        .field("privacypolicy", &AdsValues::privacypolicy)
        .field("Playerref", &AdsValues::Playerref);

    // The on/off choice itself, val, is static and shared by the whole class, so it is not a field
    // of one button.
    registry.add<SOUNDBTN>("SOUNDBTN")
        .field("soundOffBtn", &SOUNDBTN::soundOffBtn)
        .field("soundOnBtn", &SOUNDBTN::soundOnBtn)
        .operation("SoundOff", &SOUNDBTN::SoundOff)
        .operation("SoundOn", &SOUNDBTN::SoundOn);

    // The four fields are the objects that the consent notice test fills in by hand before the
    // menu's first frame.
    registry.add<MainPageFunctions>("MainPageFunctions")
        .field("ExistPanel", &MainPageFunctions::ExistPanel)
        .field("RateUs", &MainPageFunctions::RateUs)
        .field("GDPRPanel", &MainPageFunctions::GDPRPanel)
        .field("paneltrue", &MainPageFunctions::paneltrue)
        .operation("ClosePanel", &MainPageFunctions::ClosePanel)
        .operation("ExitApplication", &MainPageFunctions::ExitApplication)
        .operation("CloseGDPRPanel", &MainPageFunctions::CloseGDPRPanel)
        .operation("MoreGames", &MainPageFunctions::MoreGames)
        .operation("RateUsLink", &MainPageFunctions::RateUsLink)
        .operation("PrivacyPolicyLink", &MainPageFunctions::PrivacyPolicyLink)
        .operation("OpenRateUs", &MainPageFunctions::OpenRateUs)
        .operation("OpenExitPanel", &MainPageFunctions::OpenExitPanel)
        .operation("BackdropTapped", &MainPageFunctions::BackdropTapped);

    // soundOFF and soundOn differ in case from SoundOff and SoundOn of SOUNDBTN; they are separate
    // methods of another class.
    registry.add<MenuScript>("MenuScript")
        .field("rate", &MenuScript::rate)
        .field("privacy", &MenuScript::privacy)
        .operation("playOnClick", &MenuScript::playOnClick)
        .operation("rateOnClick", &MenuScript::rateOnClick)
        .operation("moreGamesOnClick", &MenuScript::moreGamesOnClick)
        .operation("privacyOnClick", &MenuScript::privacyOnClick)
        .operation("openRate", &MenuScript::openRate)
        .operation("openPrivacy", &MenuScript::openPrivacy)
        .operation("soundOFF", &MenuScript::soundOFF)
        .operation("soundOn", &MenuScript::soundOn);

    // Registered by name alone, with no fields or operations.
    registry.add<CloseOnBack>("CloseOnBack");

    registry.add<homeButton>("homeButton").operation("HomeClick", &homeButton::HomeClick);

    registry.add<InternetConnectivity>("InternetConnectivity").field("timeOut", &InternetConnectivity::timeOut);
}
