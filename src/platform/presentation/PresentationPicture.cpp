// The picture of a frame: begun in logical pixels, the turn-your-phone
// hint, presented, and read back for screenshots and pixel checks.
#include <SDL.h>

#include <algorithm>

#include "platform/core/Files.h"
#include "platform/presentation/PresentationInternal.h"

// The whole output is the screen, drawn in logical pixels that SDL's render
// scale takes to the device's.
void PresentationModule::Impl::beginPicture() {
    followWindowSize();
    SDL_RenderSetViewport(renderer, nullptr);
    SDL_RenderSetScale(renderer, layout.scale(), layout.scale());
}

void PresentationModule::Impl::drawUprightHint(Painter& painter) {
    if (!layout.wantsUprightHint()) return;
    // Beside the play area, where nothing of the game is.
    const Rect play = layout.playArea();
    const float side = play.x;
    const float width = std::clamp(side - 60.0f, 240.0f, 560.0f);
    const Rect pill{std::max(20.0f, (side - width) * 0.5f), play.center().y - 60, width, 120};
    painter.fillRect(pill, {0.06f, 0.1f, 0.18f, 0.82f});
    painter.drawText("Turn your phone upright", pill, 34, Color::white(), TextAnchor::MiddleCenter);
}

void PresentationModule::Impl::present() {
    SDL_RenderPresent(renderer);
    // Read-backs between frames work in the device's own pixels.
    SDL_RenderSetViewport(renderer, nullptr);
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
}

bool PresentationModule::Impl::readPicture(const SDL_Rect& area, DecodedImage& out, std::string* error) const {
    if (!renderer) {
        if (error) *error = "no frame picture";
        return false;
    }
    // In a window, read after the present: what the driver leaves in the
    // back buffer (the last frame with Mesa's drivers; OpenGL promises nothing).
    std::vector<uint8_t> pixels(static_cast<size_t>(area.w) * area.h * 4);
    if (SDL_RenderReadPixels(renderer, &area, SDL_PIXELFORMAT_RGBA32, pixels.data(), area.w * 4) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    out.width = area.w;
    out.height = area.h;
    out.rgba = std::move(pixels);
    return true;
}

bool PresentationModule::writeScreenshot(const std::string& path) {
    Impl& m = *impl_;
    // Encoded in memory, then written through the one atomic file write.
    DecodedImage picture;
    std::string error;
    std::string png;
    if (m.readPicture({0, 0, m.layout.pixelWidth(), m.layout.pixelHeight()}, picture, &error))
        png = encodePng(picture, &error);
    if (!error.empty() || !Files::writeAtomically(path, png, &error)) {
        m.log("Cannot write the screenshot " + path + ": " + error);
        return false;
    }
    return true;
}

Color PresentationModule::pixel(int x, int y) const {
    const ScreenLayout& layout = impl_->layout;
    if (x < 0 || y < 0 || x >= layout.width() || y >= layout.height()) return Color::clear();
    // The device pixel under the middle of the logical one.
    const int column = std::min(layout.pixelWidth() - 1, static_cast<int>((x + 0.5f) * layout.scale()));
    const int row = std::min(layout.pixelHeight() - 1, static_cast<int>((layout.height() - y - 0.5f) * layout.scale()));
    DecodedImage texel;
    if (!impl_->readPicture({column, row, 1, 1}, texel, nullptr)) return Color::clear();
    const uint8_t* c = texel.rgba.data();
    return {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f};
}
