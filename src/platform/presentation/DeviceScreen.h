// What the device tells of its screen besides its size: the parts of it
// kept clear of widgets (a notch, rounded corners, a gesture bar) and
// whether it is a phone held in the hand. A desktop window tells neither;
// in the browser the page reads both from the phone's own browser.
#pragma once

#include "platform/presentation/ScreenLayout.h"

struct DeviceScreen {
    // Device pixels of the drawing area.
    ScreenInsets insets;
    bool handheld = false;
};

#if defined(__EMSCRIPTEN__)
DeviceScreen readDeviceScreen();
#else
inline DeviceScreen readDeviceScreen() { return {}; }
#endif
