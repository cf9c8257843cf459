// The stage screen's count of the stars collected: three slots, lit one by
// one as the stars are collected. It hears of them from the stage's goal
// through the progress instead of looking every frame.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Image;
class Sprite;

namespace Tarnel {

class StarCounter : public Behaviour {
public:
    std::vector<Ref<Image>> stars;
    std::shared_ptr<Sprite> litSprite;
    std::shared_ptr<Sprite> unlitSprite;

    void Awake() override;
    void OnDestroy() override;

    int shown() const { return shown_; }
    void Show(int collected);

    // The first `lit` images as lit stars, the rest as empty slots; with no
    // sprites given, an unlit star is its own sprite darkened.
    static void Light(const std::vector<Ref<Image>>& images, int lit, const std::shared_ptr<Sprite>& litSprite,
                      const std::shared_ptr<Sprite>& unlitSprite);

private:
    int shown_ = 0;
};

}  // namespace Tarnel
