// The stage's hint button. Pressed, it draws the next cut of the stage's
// checked solution as a dotted path for `showSeconds`: the path only, the
// cut stays the player's. The hints of a stage are locked until a rewarded
// video is watched (through the rewarded-video player and its popups, as an
// outfit's lock); the progress keeps the unlock. The next cut is the
// solution's stroke after as many strokes as the player has cut with. The
// stage on screen and the unlocks come as the progress's events.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

class GameObject;
class Sprite;

class HintButton : public Behaviour {
public:
    Ref<GameObject> lockBadge;  // shown while the stage's hints are locked
    std::shared_ptr<Sprite> dot;
    float showSeconds = 3.0f;
    float traceSeconds = 0.6f;  // the dots appear along the stroke over this time
    float dotSpacing = 0.3f;    // world units between dots
    float dotSize = 0.22f;      // world units across
    int sortingOrder = 40;
    std::string offerText = "Watch a short video and this stage's hints are yours for good.";

    // The button's action: the hint, or the offer of a video first.
    void Press();
    // The reward message's receiver.
    void VideoWatches();

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    bool isShowing() const { return !dots_.empty(); }
    // The stroke shown or to be shown next, in world points; empty when the
    // stage has no solution or every stroke of it is done.
    std::vector<Vector2> NextCut() const;
    const std::vector<Ref<GameObject>>& dots() const { return dots_; }

private:
    void Show();
    void Clear();
    void countStrokes();
    void StageEntered(int stage);
    void ShowLock();
    int stage() const;

    std::vector<Ref<GameObject>> dots_;
    float shownFor_ = 0;
    // The player's strokes that cut something, in this stage.
    int strokes_ = 0;
    long cutsAtPress_ = -1;
    bool pending_ = false;
    int stage_ = 0;
};
