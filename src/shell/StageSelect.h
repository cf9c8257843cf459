// The menu's stage select: a panel of every stage, the ones up to the
// furthest reached open, the rest locked. Choosing a stage stores it as the
// next stage and opens the loader, so the stage flow runs as it does from
// PLAY. What is open and won comes from the progress (game/Progress.h).
// The tiles are made from `tilePrefab`, one a stage of the build list, in
// pages of `perPage` (rows of `columns`); the page arrows show only when
// there is more than one page. It opens on the page of the furthest stage.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

class GameObject;
class AudioSource;
class Image;
class Sprite;
class Text;

class StageSelectButton;

class StageSelect : public Behaviour {
public:
    Ref<GameObject> panel;
    Ref<Text> totalText;           // "12 / 90": stars won of all there are
    Ref<AudioSource> lockedSound;  // the answer to a tap on a locked stage
    std::shared_ptr<Sprite> litStar;
    std::shared_ptr<Sprite> unlitStar;  // an empty slot that reads on every tile
    Prefab tilePrefab;                  // a StageSelectButton with its number, lock and stars
    Ref<GameObject> tiles;              // the tiles' parent: the top middle of the first row
    int columns = 5;
    int perPage = 20;
    Vector2 tileSpacing{116, 116};
    Ref<Text> pageText;  // "1 / 2"
    // Each page is a group of the pack: its title names it. A page past the
    // list keeps the title it has.
    Ref<Text> titleText;
    std::vector<std::string> pageTitles;
    Ref<GameObject> previousPage;
    Ref<GameObject> nextPage;

    void OnDisable() override;

    void Open();
    void Close();
    // False (and nothing stored or loaded) for a stage that is locked or
    // not in the build list.
    bool Choose(int stage);

    bool isOpen() const;
    void PreviousPage();
    void NextPage();
    int page() const { return page_; }
    int pageCount() const;

private:
    bool BackKeyPressed();
    void Refresh();
    void BuildTiles();
    void ShowPage(int page);
    bool joined_ = false;
    int page_ = 0;
    std::vector<Ref<StageSelectButton>> made_;
};

// One stage's tile on the panel: its number and stars, or a lock while out
// of reach; a locked tile answers a tap with a shake and a knock.
class StageSelectButton : public Behaviour {
public:
    int stage = 1;
    Ref<StageSelect> select;
    Ref<GameObject> label;
    Ref<GameObject> lockIcon;
    std::vector<Ref<Image>> stars;  // shown while open, lit as won
    float shakeSeconds = 0.35f;
    float shakeAmount = 10.0f;  // logical pixels, side to side

    void Choose();
    void Refresh();
    void Update() override;

    bool isShaking() const { return shakingFor_ >= 0; }

private:
    void Shake();
    float shakingFor_ = -1;
    Vector2 restAt_;
};
