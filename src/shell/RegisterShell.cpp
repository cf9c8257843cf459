#include "shell/RegisterShell.h"

#include "platform/core/Registry.h"
#include "shell/AdsValues.h"
#include "shell/SOUNDBTN.h"

void registerShellComponents(ComponentRegistry& registry) {
    registry.add<AdsValues>("AdsValues")
        .field("Admob_Banner_ID", &AdsValues::Admob_Banner_ID)
        .field("Admob_Interstial_Id", &AdsValues::Admob_Interstial_Id)
        .field("Admob_Rewarded_ID", &AdsValues::Admob_Rewarded_ID)
        .field("adsPosition", &AdsValues::adsPosition)
        .field("adServiceId", &AdsValues::adServiceId)
        .field("moreGames", &AdsValues::moreGames)
        .field("privacypolicy", &AdsValues::privacypolicy)
        .field("Playerref", &AdsValues::Playerref);

    registry.add<SOUNDBTN>("SOUNDBTN")
        .field("soundOffBtn", &SOUNDBTN::soundOffBtn)
        .field("soundOnBtn", &SOUNDBTN::soundOnBtn)
        .operation("SoundOff", &SOUNDBTN::SoundOff)
        .operation("SoundOn", &SOUNDBTN::SoundOn);
}
