/*
 * Loads small holder scenes into a fresh context and checks what the holder leaves behind: its
 * class-wide links, the `_instance` slot, the stored preferences and the calls made to the ad
 * service. The scene load itself does this work, so the service, package identifier and
 * preferences under test have to be set before the load. A recording service writes each set-up
 * call into a vector owned by the test, which makes the number and order of holder creations
 * visible.
 */
#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/Screen.h"
#include "platform/services/SecondAds.h"

using namespace ShellTest;

namespace {
// Stands in for the ad service so that set-up calls can be compared as plain strings; it is never
// ready, and show does nothing.
class RecordingSecondAds : public SecondAdService {
public:
    explicit RecordingSecondAds(std::vector<std::string>& calls) : calls_(calls) {}
    void initialize(const std::string& gameId, bool testMode) override {
        // Test mode is part of the recorded text, so an expected plain "game-1" also proves that
        // test mode was off.
        calls_.push_back(gameId + (testMode ? " test" : ""));
    }
    bool isInitialized() const override { return !calls_.empty(); }
    bool isReady(const std::string&) const override { return false; }
    void show(const std::string&, const ShowOptions&) override {}

private:
    std::vector<std::string>& calls_;
};

void loadHolder(ShellContext& context, const std::string& file) {
    context.engine->scenes().loadFileNow(TestContext::fixture("shell/" + file));
}
}  // namespace

TEST(AdsValues, PublishesItsLinksKeepsItsObjectAndSetsUpTheDevice) {
    ShellContext context;
    std::vector<std::string> initialised;
    Advertisement::setService(*context.engine, std::make_unique<RecordingSecondAds>(initialised));
    // Set before the load because the rating link is built from it: "a.b.c" ends up after "id=" in
    // rates_us.
    context.engine->settings().packageIdentifier = "a.b.c";
    EXPECT_FALSE(AdsValues::_instance);

    loadHolder(context, "holder.json");

    ASSERT_TRUE(AdsValues::_instance);
    EXPECT_EQ(AdsValues::_instance->Admob_Banner_ID, "banner-1");
    EXPECT_EQ(AdsValues::_instance->adsPosition, AdPosition::BottomLeft);
    EXPECT_EQ(AdsValues::rates_us, "market://details?id=a.b.c");
    EXPECT_EQ(AdsValues::more_games, "https://example.org/more-1");
    EXPECT_EQ(AdsValues::privacy_policy, "https://example.org/privacy-1");
    EXPECT_EQ(initialised, std::vector<std::string>{"game-1"});
    EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::NeverSleep);

    context.engine->scenes().loadFileNow(TestContext::fixture("empty_scene.json"));
    // The frame after the load lets the scene change finish before the holder is looked up again.
    context.run(1);
    ASSERT_TRUE(AdsValues::_instance) << "the holder's object survives scene loads";
    EXPECT_TRUE(shown("Ads Values"));
}

TEST(AdsValues, PlayerrefWipesTheStoreAtEveryCreationAndASecondHolderTakesEverySlot) {
    ShellContext context;
    std::vector<std::string> initialised;
    Advertisement::setService(*context.engine, std::make_unique<RecordingSecondAds>(initialised));
    loadHolder(context, "holder.json");
    // Kept only to compare addresses with the later holder.
    AdsValues* first = AdsValues::_instance.get();
    PlayerPrefs::SetInt("LastLevel", 4);
    PlayerPrefs::SetInt("privacy", 1);

    for (int load = 0; load < 2; ++load) {
        loadHolder(context, "holder_second.json");
        // The default of 1 differs from the stored 4 and 3, so reading 1 means the key is gone.
        EXPECT_EQ(PlayerPrefs::GetInt("LastLevel", 1), 1) << "load " << load;
        EXPECT_FALSE(PlayerPrefs::HasKey("privacy")) << "load " << load;
        // Gives the second pass something to wipe; without it that pass would find the store
        // already empty.
        PlayerPrefs::SetInt("LastLevel", 3);
    }

    ASSERT_TRUE(AdsValues::_instance);
    EXPECT_NE(AdsValues::_instance.get(), first);
    EXPECT_EQ(AdsValues::_instance->adServiceId, "game-2");
    EXPECT_EQ(AdsValues::more_games, "https://example.org/more-2");
    EXPECT_EQ(AdsValues::privacy_policy, "https://example.org/privacy-2");
    EXPECT_EQ(AdsValues::rates_us, "market://details?id=" + context.engine->settings().packageIdentifier);
    // Three loads give three entries: one from the first scene, then one for each pass of the
    // loop.
    EXPECT_EQ(initialised, (std::vector<std::string>{"game-1", "game-2", "game-2"}));
    context.run(1);
    EXPECT_TRUE(shown("Ads Values")) << "earlier holders stay alive";
}

TEST(AdsValues, WithoutPlayerrefStoredSettingsStay) {
    ShellContext context;
    // Stored before the load, unlike above, so the value has to live through the creation of a
    // holder from the first scene.
    PlayerPrefs::SetInt("LastLevel", 4);
    loadHolder(context, "holder.json");
    EXPECT_EQ(PlayerPrefs::GetInt("LastLevel", 1), 4);
}
