/*
 * Turns the progress's star count into lit and unlit images. `Awake` subscribes `Show`, which
 * passes each new count to the shared `Light`.
 */
#include "game/StarCounter.h"

#include "game/Progress.h"
#include "platform/presentation/Image.h"

namespace Tarnel {

void StarCounter::Awake() {
    Progress::current().starsChanged.add(this, [this](int collected) { Show(collected); });
    Show(0);
}

// The handler holds a bare `this`, so it must be gone before the counter is.
void StarCounter::OnDestroy() { Progress::current().starsChanged.removeAll(this); }

void StarCounter::Show(int collected) {
    shown_ = collected;
    Light(stars, collected, litSprite, unlitSprite);
}

void StarCounter::Light(const std::vector<Ref<Image>>& images, int lit, const std::shared_ptr<Sprite>& litSprite,
                        const std::shared_ptr<Sprite>& unlitSprite) {
    for (size_t i = 0; i < images.size(); ++i) {
        Image* star = images[i].get();
        // An empty slot still uses up its index: with `lit` 2 and slot 0 empty, just slot 1
        // lights.
        if (!star) continue;
        bool on = static_cast<int>(i) < lit;
        if (on && litSprite) star->sprite = litSprite;
        if (!on && unlitSprite) star->sprite = unlitSprite;
        bool plain = !on && !unlitSprite;
        // White also undoes an earlier darkening when a slot becomes lit.
        star->color = plain ? Color{0.25f, 0.2f, 0.15f, 0.35f} : Color::white();
    }
}

}  // namespace Tarnel
