// The browser's side of the screen: the page keeps the phone's safe areas
// (CSS pixels, from env(safe-area-inset-*)) and whether it is a handheld
// touch screen up to date across resizes and turns; the game takes them in
// the canvas's own pixels.
#include <emscripten.h>

#include "platform/presentation/DeviceScreen.h"

namespace {
// Side 0..3: top, right, bottom, left; 4: handheld (0 or 1). Zero while the
// page tells nothing.
// The body is JavaScript.
// clang-format off
EM_JS(double, pageScreenValue, (int side), {
    var screen = Module.tarnelScreen;
    if (!screen) return 0;
    var value = [screen.top, screen.right, screen.bottom, screen.left, screen.handheld ? 1 : 0][side];
    return isFinite(value) && value > 0 ? value : 0;
});
// Canvas pixels per CSS pixel across and down.
EM_JS(double, canvasPixelsPerCssPixel, (int across), {
    var canvas = Module.canvas;
    if (!canvas) return 1;
    var box = canvas.getBoundingClientRect();
    var css = across ? box.width : box.height;
    return css > 0 ? (across ? canvas.width : canvas.height) / css : 1;
});
// clang-format on
}  // namespace

DeviceScreen readDeviceScreen() {
    const auto across = static_cast<float>(canvasPixelsPerCssPixel(1));
    const auto down = static_cast<float>(canvasPixelsPerCssPixel(0));
    DeviceScreen screen;
    screen.insets.top = static_cast<float>(pageScreenValue(0)) * down;
    screen.insets.right = static_cast<float>(pageScreenValue(1)) * across;
    screen.insets.bottom = static_cast<float>(pageScreenValue(2)) * down;
    screen.insets.left = static_cast<float>(pageScreenValue(3)) * across;
    screen.handheld = pageScreenValue(4) != 0;
    return screen;
}
