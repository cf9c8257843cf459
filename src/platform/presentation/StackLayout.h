// A content area that stacks its children (top to bottom, or left to
// right) with padding and spacing, and sizes itself along that axis to fit
// them, so a scrolling list knows how far it can scroll. Children keep
// their own size; each is centred across the axis. Laid out every frame
// and at once by Rebuild() when entries are added or removed.
#pragma once

#include "platform/core/Component.h"

class StackLayout : public Behaviour {
public:
    bool vertical = true;
    float spacing = 0.0f;
    float padding = 0.0f;  // before the first and after the last child
    bool fitContent = true;

    void Update() override { Rebuild(); }
    void Rebuild();
};
