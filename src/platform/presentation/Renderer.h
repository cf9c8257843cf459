// Base of everything drawn in the world (sprites, lines, particles). Active,
// enabled renderers are drawn in the frame's draw phase with the main camera, sorted
// by sorting layer, then sorting order, then depth (farther first), then the
// order in which they became active.
#pragma once

#include <string>

#include "platform/core/Component.h"

class Painter;

class Renderer : public Behaviour {
public:
    ~Renderer() override;

    // A name from "sortingLayers" in the project settings ("Default" when
    // the list or the name is missing).
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    // Run-time side: one draw, in world units; `advance` runs just before
    // with the frame's time for renderers that simulate (particles).
    virtual void render(Painter& painter) = 0;
    virtual void advance(float /*deltaTime*/) {}

protected:
    void onActivation(bool activeInHierarchy) override;

private:
    friend class PresentationModule;
    int drawSlot_ = -1;
    uint64_t drawSequence_ = 0;
};
