/*
 * Draws the next stroke of the stage's solution as a row of fading dots, once a rewarded video has
 * opened the stage's hints. Press either shows the dots or names this object as the reward's
 * receiver and raises the offer. The reward comes back as VideoWatches, which unlocks the hints
 * and sets pending_ for Update to act on. Update also counts the player's cutting strokes, and
 * NextCut takes that count as its index into the solution, so entering a stage must reset it.
 */
#include "ads/HintButton.h"

#include <algorithm>
#include <cmath>

#include "ads/InilizationRewardedVideo.h"
#include "ads/StaticRef.h"
#include "game/Progress.h"
#include "game/StageGoal.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/ScriptedInput.h"
#include "platform/core/Time.h"
#include "platform/presentation/Camera.h"
#include "platform/presentation/SpriteRenderer.h"
#include "platform/presentation/Text.h"
#include "platform/services/AdOverlay.h"
#include "platform/services/Application.h"

using Tarnel::Progress;
using Tarnel::StageGoal;

// The direct call at the end takes over the stage already on screen, so the state is right without
// waiting for the next event.
void HintButton::Awake() {
    Progress& progress = Progress::current();
    progress.stageEntered.add(this, [this](int stage) { StageEntered(stage); });
    progress.hintsChanged.add(this, [this](int) { ShowLock(); });
    StageEntered(progress.stageOnScreen());
}

// The handlers capture this, so they have to leave the progress's events before the component
// goes.
void HintButton::OnDestroy() {
    Progress& progress = Progress::current();
    progress.stageEntered.removeAll(this);
    progress.hintsChanged.removeAll(this);
}

int HintButton::stage() const { return stage_; }

void HintButton::StageEntered(int stage) {
    // A new stage starts the count afresh.
    stage_ = stage;
    strokes_ = 0;
    // -1 means that no press is being followed. A press held across the change is taken up again
    // by countStrokes with the new stage's cut count.
    cutsAtPress_ = -1;
    pending_ = false;
    dots_.clear();  // went with the old stage
    ShowLock();
}

// With a stage below 1 the badge stays hidden, and Press does nothing either.
void HintButton::ShowLock() {
    if (lockBadge) lockBadge->SetActive(stage_ >= 1 && !Progress::current().hintsUnlocked(stage_));
}

void HintButton::Press() {
    int current = stage();
    if (current < 1) return;
    if (Progress::current().hintsUnlocked(current)) {
        Show();
        return;
    }
    if (Application::internetReachability() == NetworkReachability::NotReachable) {
        StaticRef::instnace->ShowNoInternet();
        return;
    }
    // The receiver is shared by every lock, so it is set again on each offer, before the player
    // can say yes.
    InilizationRewardedVideo::callBackObject = &gameObject();
    StaticRef& popups = *StaticRef::instnace;
    // The offer in our own words: no item named, the hints of this stage.
    popups.offeredItem.clear();
    // ShowConformationVideo writes its own text only when offeredItem is filled; with it cleared
    // above, this wording stays.
    if (popups.ConformationText) popups.ConformationText->text = offerText;
    popups.ShowConformationVideo();
}

// Unlocks the stage on screen when the reward arrives, which stage_ holds, not one remembered from
// the press.
void HintButton::VideoWatches() {
    int current = stage();
    if (current < 1) return;
    Progress::current().unlockHints(current);
    Debug::Log("Hints unlocked: stage " + std::to_string(current));
    // Shown once the video is closed, not behind it.
    pending_ = true;
}

// Loads the script anew on each call and groups its events into strokes, then picks the one at
// index strokes_.
std::vector<Vector2> HintButton::NextCut() const {
    const StageGoal* goal = StageGoal::Current();
    if (!goal || goal->solution.empty()) return {};
    ScriptedInput script = ScriptedInput::load(Engine::current().assetPath(goal->solution));
    // Strokes: a swipe, or the points from a press to its release.
    std::vector<std::vector<Vector2>> strokes;
    bool pressed = false;
    for (const ScriptedInput::Event& event : script.events()) {
        using Kind = ScriptedInput::Event::Kind;
        if (event.kind == Kind::Swipe) {
            strokes.push_back(event.points);
            pressed = false;
            continue;
        }
        // A press opens a stroke, and so does any event that finds none open; a release adds its
        // points and closes it. Down, Up, Swipe thus gives two strokes: the first with the points
        // of Down and Up, the second with the swipe's own.
        if (event.kind == Kind::Down || !pressed) strokes.emplace_back();
        pressed = event.kind != Kind::Up;
        strokes.back().insert(strokes.back().end(), event.points.begin(), event.points.end());
    }
    // With three strokes in the solution, strokes_ 0 to 2 pick one and 3 leaves nothing to show.
    if (strokes_ >= static_cast<int>(strokes.size())) return {};
    std::vector<Vector2> points = strokes[static_cast<size_t>(strokes_)];
    // Screen points depend on the camera, so they are converted with its present view; without a
    // main camera there is no hint.
    if (!script.worldCoordinates()) {
        const Camera* camera = Camera::main();
        if (!camera) return {};
        for (Vector2& point : points) point = camera->ScreenToWorldPoint({point.x, point.y, 0}).xy();
    }
    return points;
}

void HintButton::Show() {
    Clear();
    std::vector<Vector2> stroke = NextCut();
    if (stroke.size() < 2 || !dot) return;
    // Evenly spaced along the whole stroke, its two ends included.
    float length = 0;
    for (size_t i = 1; i < stroke.size(); ++i) length += (stroke[i] - stroke[i - 1]).magnitude();
    // A stroke 3 units long at spacing 0.3 gets 10 + 1 = 11 dots. The floor of 0.05 prevents a
    // division by zero, and the minimum of two dots keeps count - 1 above zero below.
    int count = std::max(2, static_cast<int>(std::round(length / std::max(dotSpacing, 0.05f))) + 1);
    size_t segment = 1;
    float segmentStart = 0;
    for (int k = 0; k < count; ++k) {
        float at = length * static_cast<float>(k) / static_cast<float>(count - 1);
        // The distance only grows with k, so the walk never goes back. With pieces of length 1 and
        // 2, a dot at 1.5 lies in the second piece with segmentStart 1, so t is 0.5 / 2 = 0.25.
        while (segment + 1 < stroke.size() && at > segmentStart + (stroke[segment] - stroke[segment - 1]).magnitude()) {
            segmentStart += (stroke[segment] - stroke[segment - 1]).magnitude();
            ++segment;
        }
        float piece = (stroke[segment] - stroke[segment - 1]).magnitude();
        // Two equal points in a row make a piece of length zero, which must not be divided by.
        float t = piece > 0 ? std::clamp((at - segmentStart) / piece, 0.0f, 1.0f) : 0.0f;
        Vector2 point = stroke[segment - 1] + (stroke[segment] - stroke[segment - 1]) * t;
        GameObject& shown = GameObject::Create("Hint Dot");
        shown.transform().setPosition({point.x, point.y, 0});
        // The last dot a little larger: where the stroke ends.
        float size = dotSize * (k == count - 1 ? 1.5f : 1.0f);
        shown.transform().setLocalScale({size, size, 1});
        SpriteRenderer& drawing = shown.AddComponent<SpriteRenderer>();
        drawing.sprite = dot;
        drawing.sortingOrder = sortingOrder;
        // Created transparent; Update raises the alpha when the dot's turn comes.
        drawing.color = Color{1, 1, 1, 0};
        dots_.push_back(shown);
    }
    shownFor_ = 0;
}

void HintButton::Clear() {
    for (const Ref<GameObject>& shown : dots_)
        if (GameObject* object = shown.get()) Destroy(object);
    dots_.clear();
}

// Compares the cut count at press and release, so a stroke counts once however much it cuts: from
// 4 to 6 adds one, from 4 to 4 adds none.
void HintButton::countStrokes() {
    const StageGoal* goal = StageGoal::Current();
    bool held = Input::GetMouseButton(0);
    int cuts = goal ? goal->cuts() : 0;
    if (held && cutsAtPress_ < 0) cutsAtPress_ = cuts;
    if (!held && cutsAtPress_ >= 0) {
        if (cuts > cutsAtPress_) ++strokes_;
        cutsAtPress_ = -1;
    }
}

void HintButton::Update() {
    countStrokes();
    if (pending_ && !adOverlayBlocksInput(Engine::current())) {
        pending_ = false;
        Show();
    }
    if (dots_.empty()) return;
    shownFor_ += Time::deltaTime();
    if (shownFor_ >= showSeconds) {
        Clear();
        return;
    }
    // Traced from the first dot to the last, then a soft beat, then faded.
    size_t count = dots_.size();
    for (size_t k = 0; k < count; ++k) {
        GameObject* shown = dots_[k].get();
        if (!shown) continue;
        // With 11 dots and 0.6 seconds, dot 5 starts at 0.3 and is fully faded in at 0.45.
        float appearAt = traceSeconds * static_cast<float>(k) / static_cast<float>(std::max<size_t>(1, count - 1));
        float alpha = std::clamp((shownFor_ - appearAt) / 0.15f, 0.0f, 1.0f);
        // The last half second fades all dots together: with showSeconds at 3, the factor is 0.5
        // at 2.75.
        float fadeFrom = showSeconds - 0.5f;
        if (shownFor_ > fadeFrom) alpha *= std::clamp((showSeconds - shownFor_) / 0.5f, 0.0f, 1.0f);
        // Swings between 0.7 and 1 every 0.8 seconds, counted from the dot's own start, so the
        // beat runs along the path.
        float beat = 0.85f + 0.15f * std::cos(2.0f * Mathf::PI * (shownFor_ - appearAt) / 0.8f);
        shown->GetComponent<SpriteRenderer>()->color = Color{1, 1, 1, alpha * beat};
    }
}
