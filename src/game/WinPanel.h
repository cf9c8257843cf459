// The win panel's own behaviour: when it is shown it names the stage just
// won ("STAGE 3") and pops in, growing from `popFrom` to full size with a
// small overshoot over `popSeconds`. Its stars light as many as this play
// collected (all three where the stage keeps no score). Its home control goes to
// "Main Menu".
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Image;
class Sprite;
class Text;

namespace Tarnel {

class WinPanel : public Behaviour {
public:
    Ref<Text> stageText;
    std::vector<Ref<Image>> stars;
    std::shared_ptr<Sprite> litSprite;
    std::shared_ptr<Sprite> unlitSprite;
    float popFrom = 0.6f;
    float popSeconds = 0.3f;

    void Home();

    void OnEnable() override;
    void Update() override;

    int shownStars() const { return shownStars_; }

private:
    int shownStars_ = 0;
    float shownFor_ = 0;
};

}  // namespace Tarnel
