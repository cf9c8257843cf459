/*
 * Runs the stage select panel and the tiles on it. Open builds the tiles if needed, turns to the
 * page of the furthest stage, refreshes locks and stars, and only then shows the panel and joins
 * the back key. A tap goes from the tile's Choose to the panel's Choose, which stores the stage
 * and loads the loader, or returns false so that the tile shakes. Both classes read the shared
 * Progress afresh instead of keeping a copy, and panel and tiles hold references to each other.
 */
#include "shell/StageSelect.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/Progress.h"
#include "game/StarCounter.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/presentation/Button.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/RectTransform.h"
#include "platform/presentation/Text.h"

// The back key handler captures this, so it has to be left when the component goes off.
void StageSelect::OnDisable() { Close(); }

void StageSelect::Open() {
    BuildTiles();
    // Pages count from 0: with 20 a page, furthest stage 20 gives 19 / 20 = 0 and stage 21 gives
    // page 1.
    ShowPage((Tarnel::Progress::current().furthest() - 1) / std::max(1, perPage));
    Refresh();
    if (panel) panel->SetActive(true);
    // A second Open without a Close must not join the back key twice.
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
    Tarnel::Progress& progress = Tarnel::Progress::current();
    if (!progress.isOpen(stage)) return false;
    progress.setNext(stage);
    Close();
    Engine::current().scenes().LoadScene("Loader");
    return true;
}

bool StageSelect::isOpen() const { return panel && panel->activeSelf(); }

int StageSelect::pageCount() const {
    int count = Tarnel::Progress::current().stageCount();
    // Rounds up: 45 stages at 20 a page give 64 / 20 = 3. With no stages the result is still 1, so
    // the clamp in ShowPage has a valid range.
    return std::max(1, (count + std::max(1, perPage) - 1) / std::max(1, perPage));
}

void StageSelect::PreviousPage() { ShowPage(page_ - 1); }
void StageSelect::NextPage() { ShowPage(page_ + 1); }

void StageSelect::BuildTiles() {
    int count = Tarnel::Progress::current().stageCount();
    // Tiles are kept between openings and rebuilt only when the number of stages changes.
    if (!tiles || !tilePrefab || static_cast<int>(made_.size()) == count) return;
    for (const Ref<StageSelectButton>& tile : made_)
        if (StageSelectButton* old = tile.get()) Destroy(old->gameObject());
    made_.clear();
    int across = std::max(1, columns);
    int onPage = std::max(1, perPage);
    for (int stage = 1; stage <= count; ++stage) {
        GameObject& made = Instantiate(tilePrefab, &tiles->transform());
        made.setName("Stage " + std::to_string(stage));
        StageSelectButton* tile = made.GetComponent<StageSelectButton>();
        if (!tile) throw ConfigurationError("StageSelect: the tile template has no StageSelectButton");
        tile->stage = stage;
        tile->select = this;
        if (tile->label)
            if (Text* number = tile->label->GetComponent<Text>()) number->text = std::to_string(stage);
        // Stage 28 at 20 a page and 5 across: place 7, column 2, row 1. Columns are centred on the
        // parent, so with the default spacing that is x 0, y -116.
        int place = (stage - 1) % onPage;
        int column = place % across;
        int row = place / across;
        if (RectTransform* rect = made.GetComponent<RectTransform>())
            rect->anchoredPosition = {(static_cast<float>(column) - static_cast<float>(across - 1) / 2) * tileSpacing.x,
                                      -static_cast<float>(row) * tileSpacing.y};
        made_.push_back(tile);
    }
}

void StageSelect::ShowPage(int page) {
    // The arrows may ask for page -1 or one past the last; the clamp then keeps the current page.
    page_ = std::clamp(page, 0, pageCount() - 1);
    int onPage = std::max(1, perPage);
    for (const Ref<StageSelectButton>& tile : made_)
        if (StageSelectButton* shown = tile.get()) shown->gameObject().SetActive((shown->stage - 1) / onPage == page_);
    bool paged = pageCount() > 1;
    if (previousPage) previousPage->SetActive(paged && page_ > 0);
    if (nextPage) nextPage->SetActive(paged && page_ + 1 < pageCount());
    if (pageText) {
        pageText->gameObject().SetActive(paged);
        pageText->text = std::to_string(page_ + 1) + " / " + std::to_string(pageCount());
    }
    if (titleText && page_ < static_cast<int>(pageTitles.size()))
        titleText->text = pageTitles[static_cast<size_t>(page_)];
}

bool StageSelect::BackKeyPressed() {
    if (!isOpen()) return false;
    Close();
    return true;
}

void StageSelect::Refresh() {
    if (!panel) return;
    const Tarnel::Progress& progress = Tarnel::Progress::current();
    if (totalText)
        totalText->text = std::to_string(progress.totalStars()) + " / " +
                          std::to_string(Tarnel::Progress::maxStars * progress.stageCount());
    // Turning a page later does not refresh, so tiles on hidden pages need their state now as
    // well.
    for (StageSelectButton* button : panel->GetComponentsInChildren<StageSelectButton>(true)) button->Refresh();
}

void StageSelectButton::Choose() {
    if (!select) return;
    if (!select->Choose(stage)) Shake();
}

void StageSelectButton::Shake() {
    RectTransform* rect = GetComponent<RectTransform>();
    if (!rect) return;
    // A tap during a shake keeps the old rest position; the current one is off to the side and
    // would become the new rest.
    if (!isShaking()) restAt_ = rect->anchoredPosition;
    shakingFor_ = 0;
    if (select && select->lockedSound) select->lockedSound->Play();
}

void StageSelectButton::Update() {
    if (!isShaking()) return;
    RectTransform* rect = GetComponent<RectTransform>();
    if (!rect) return;
    shakingFor_ += Time::deltaTime();
    // Ends exactly at rest, and returns before the divisions below, so a shakeSeconds of 0 never
    // divides.
    if (shakingFor_ >= shakeSeconds) {
        rect->anchoredPosition = restAt_;
        shakingFor_ = -1;
        return;
    }
    // Three swings, dying away.
    float left = 1.0f - shakingFor_ / shakeSeconds;
    // With the defaults, a twelfth of the way in the sine is 1 and left is 11/12, so the tile
    // stands about 9.2 pixels to the right.
    float swing = std::sin(2.0f * Mathf::PI * 3.0f * shakingFor_ / shakeSeconds);
    rect->anchoredPosition = {restAt_.x + shakeAmount * left * swing, restAt_.y};
}

void StageSelectButton::Refresh() {
    Tarnel::Progress& progress = Tarnel::Progress::current();
    bool open = progress.isOpen(stage);
    if (label) label->SetActive(open);
    if (lockIcon) lockIcon->SetActive(!open);
    // Locked tiles take taps too: they answer with a shake.
    if (Button* button = gameObject().GetComponent<Button>()) button->interactable = true;
    // A locked tile is greyed under its lock.
    if (Image* image = gameObject().GetComponent<Image>())
        image->color = open ? Color::white() : Color{0.55f, 0.6f, 0.62f, 1.0f};
    for (const Ref<Image>& star : stars)
        if (Image* shown = star.get()) shown->gameObject().SetActive(open);
    Tarnel::StarCounter::Light(stars, progress.stars(stage), select ? select->litStar : nullptr,
                               select ? select->unlitStar : nullptr);
}
