#include "shell/StageSelect.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/GameManager.h"
#include "game/StageGoal.h"
#include "game/StarCounter.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/presentation/Button.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/RectTransform.h"
#include "platform/presentation/Text.h"
#include "platform/services/PlayerPrefs.h"

void StageSelect::OnDisable() { Close(); }

void StageSelect::Open() {
    Refresh();
    if (panel) panel->SetActive(true);
    if (!joined_) {
        Engine::current().backKey().join(this, [this] { return BackKeyPressed(); });
        joined_ = true;
    }
}

void StageSelect::Close() {
    if (panel) panel->SetActive(false);
    if (joined_) {
        Engine::current().backKey().leave(this);
        joined_ = false;
    }
}

bool StageSelect::Choose(int stage) {
    if (!IsOpen(stage)) return false;
    PlayerPrefs::SetInt(nextKey, stage);
    Close();
    Engine::current().scenes().LoadScene("Loader");
    return true;
}

bool StageSelect::isOpen() const { return panel && panel->activeSelf(); }

int StageSelect::StageCount() {
    return std::max(0, Engine::current().scenes().sceneCountInBuildSettings() - firstStageIndex);
}

int StageSelect::Furthest() {
    int count = StageCount();
    if (count < 1) return 0;
    // The next stage counts as reached too (progress from before this key,
    // or a stage skipped to with --stage); past the last it wraps to 1.
    int next = PlayerPrefs::GetInt(nextKey, 1);
    if (next > count) next = 1;
    int furthest = std::max({1, next, PlayerPrefs::GetInt(furthestKey, 1)});
    return std::min(furthest, count);
}

void StageSelect::RecordReached(int stage) {
    int count = StageCount();
    int reached = count > 0 ? std::min(stage, count) : stage;
    if (reached <= PlayerPrefs::GetInt(furthestKey, 1)) return;
    PlayerPrefs::SetInt(furthestKey, reached);
}

void StageSelect::JoinStageFlow() {
    static constexpr char owner = 0;
    Tarnel::GameManager::progressed.removeAll(&owner);
    Tarnel::GameManager::progressed.add(&owner, RecordReached);
}

int StageSelect::TotalStars() {
    int total = 0;
    for (int stage = 1; stage <= StageCount(); ++stage) total += Tarnel::StageGoal::Stars(stage);
    return total;
}

bool StageSelect::BackKeyPressed() {
    if (!isOpen()) return false;
    Close();
    return true;
}

void StageSelect::Refresh() {
    if (!panel) return;
    if (totalText)
        totalText->text =
            std::to_string(TotalStars()) + " / " + std::to_string(Tarnel::StageGoal::maxStars * StageCount());
    for (StageSelectButton* button : panel->GetComponentsInChildren<StageSelectButton>(true)) button->Refresh();
}

void StageSelectButton::Choose() {
    if (!select) return;
    if (!select->Choose(stage)) Shake();
}

void StageSelectButton::Shake() {
    RectTransform* rect = GetComponent<RectTransform>();
    if (!rect) return;
    if (!isShaking()) restAt_ = rect->anchoredPosition;
    shakingFor_ = 0;
    if (select && select->lockedSound) select->lockedSound->Play();
}

void StageSelectButton::Update() {
    if (!isShaking()) return;
    RectTransform* rect = GetComponent<RectTransform>();
    if (!rect) return;
    shakingFor_ += Time::deltaTime();
    if (shakingFor_ >= shakeSeconds) {
        rect->anchoredPosition = restAt_;
        shakingFor_ = -1;
        return;
    }
    // Three swings, dying away.
    float left = 1.0f - shakingFor_ / shakeSeconds;
    float swing = std::sin(2.0f * Mathf::PI * 3.0f * shakingFor_ / shakeSeconds);
    rect->anchoredPosition = {restAt_.x + shakeAmount * left * swing, restAt_.y};
}

void StageSelectButton::Refresh() {
    bool open = StageSelect::IsOpen(stage) && stage <= StageSelect::StageCount();
    if (label) label->SetActive(open);
    if (lockIcon) lockIcon->SetActive(!open);
    // Locked tiles take taps too: they answer with a shake.
    if (Button* button = gameObject().GetComponent<Button>()) button->interactable = true;
    // A locked tile is greyed under its lock.
    if (Image* image = gameObject().GetComponent<Image>())
        image->color = open ? Color::white() : Color{0.55f, 0.6f, 0.62f, 1.0f};
    for (const Ref<Image>& star : stars)
        if (Image* shown = star.get()) shown->gameObject().SetActive(open);
    Tarnel::StarCounter::Light(stars, Tarnel::StageGoal::Stars(stage), select ? select->litStar : nullptr,
                               select ? select->unlitStar : nullptr);
}
