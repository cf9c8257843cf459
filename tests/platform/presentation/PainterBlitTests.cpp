#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/presentation/Painter.h"
#include "platform/presentation/TextAnchor.h"
#include "platform/presentation/Sprite.h"
#include "platform/presentation/Texture2D.h"

namespace {
constexpr int frameWidth = 160, frameHeight = 120;

// A frame picture with its software renderer; `own` lets the painter write
// its pixels itself, otherwise everything goes through SDL.
struct Frame {
    explicit Frame(bool own) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, frameWidth, frameHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        resources = std::make_unique<PainterResources>(renderer);
        painter = std::make_unique<Painter>(renderer, *resources, frameWidth, frameHeight, own ? surface : nullptr);
    }
    ~Frame() {
        painter.reset();
        resources.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    // A background of every shade, so each blend shows.
    void fill() {
        auto* pixels = static_cast<uint32_t*>(surface->pixels);
        for (int i = 0; i < frameWidth * frameHeight; ++i) pixels[i] = 0xFF000000u | (i * 2654435761u >> 8);
    }
    uint32_t at(int i) const { return static_cast<const uint32_t*>(surface->pixels)[i]; }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<PainterResources> resources;
    std::unique_ptr<Painter> painter;
};

// Opaque, see-through and clear texels, in blocks and singly, as a drawn sprite has them.
std::shared_ptr<Sprite> mixedSprite(int width, int height) {
    auto texels = std::make_shared<Texture2D>(width, height);
    uint32_t state = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            state = state * 1103515245u + 12345u;
            uint8_t kind = static_cast<uint8_t>((x / 5 + y / 3) % 4);
            uint8_t alpha = kind == 0 ? 0 : kind == 1 ? 255 : static_cast<uint8_t>(state >> 24);
            texels->texels()[y * width + x] = {static_cast<uint8_t>(state >> 8), static_cast<uint8_t>(state >> 16),
                                               static_cast<uint8_t>(x * 7), alpha};
        }
    }
    return Sprite::Create(texels, {0, 0, static_cast<float>(width), static_cast<float>(height)}, {0.5f, 0.5f});
}
}  // namespace

// Sprites the painter blits into the frame picture itself look exactly as
// SDL's software renderer draws them: same pixels covered, same texels
// picked, same blend, whatever the size, tint or clipping.
TEST(PainterBlit, SpritesLookTheSameAsSdlDrawsThemPixelForPixel) {
    struct Case {
        const char* what;
        int width, height;    // of the sprite
        float x, y, w, h;     // its box on the frame, target pixels (y down)
        Color tint;
        int frames;           // steady sprites get their picture after a few
        int levels = 0;       // allowed difference per channel
    };
    const Color white{1, 1, 1, 1};
    const Case cases[] = {
        {"own size", 40, 30, 20, 15, 40, 30, white, 1},
        {"own size at a fractional place", 40, 30, 20.6f, 15.4f, 40, 30, white, 1},
        {"own size, off the left and top", 40, 30, -13.3f, -7.8f, 40, 30, white, 1},
        {"own size, off the right and bottom", 40, 30, 140.2f, 101, 40, 30, white, 1},
        {"own size, tinted", 40, 30, 30, 20, 40, 30, {1, 0.5f, 0.25f, 0.8f}, 1},
        {"own size, faded", 40, 30, 30, 20, 40, 30, {1, 1, 1, 0.4f}, 1},
        {"stretched, first frame", 30, 20, 10.3f, 12.7f, 97.4f, 61.2f, white, 1},
        {"shrunk, first frame", 90, 70, 40.5f, 30.5f, 31.2f, 17.9f, white, 1},
        {"stretched over every edge, first frame", 30, 20, -20.4f, -30.2f, 210, 190, white, 1},
        {"stretched, tinted, partly off, first frame", 30, 20, 120.2f, 90.1f, 70, 45, {0.3f, 1, 0.6f, 0.7f}, 1},
        {"stretched and steady, from its picture", 40, 30, 10, 10, 120, 90, white, 5},
        {"stretched, steady and tinted", 40, 30, 10, 10, 120, 90, {1, 1, 1, 0.6f}, 5},
        // Small pictures are mixed with the painter's own rounding.
        {"small, stretched and steady", 20, 16, 60, 50, 30, 24, white, 5, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto sprite = mixedSprite(c.width, c.height);
        Frame sdl(false), own(true);
        const Vector2 corners[4] = {{c.x, c.y + c.h}, {c.x + c.w, c.y + c.h}, {c.x + c.w, c.y}, {c.x, c.y}};
        // Every frame, as the picture is made and then cut into runs.
        for (int i = 0; i < c.frames; ++i) {
            SCOPED_TRACE(i);
            for (Frame* frame : {&sdl, &own}) {
                frame->fill();
                frame->painter->drawSpriteQuad(*sprite, corners, c.tint);
                SDL_RenderFlush(frame->renderer);
                frame->resources->endFrame();
            }
            int differing = 0, firstDiffering = -1;
            for (int p = 0; p < frameWidth * frameHeight; ++p) {
                int most = 0;
                for (int shift = 0; shift < 32; shift += 8) {
                    int a = static_cast<int>(sdl.at(p) >> shift & 0xFFu), b = static_cast<int>(own.at(p) >> shift & 0xFFu);
                    most = std::max(most, std::abs(a - b));
                }
                if (most <= c.levels) continue;
                if (differing++ == 0) firstDiffering = p;
            }
            EXPECT_EQ(differing, 0) << "first at x " << firstDiffering % frameWidth << ", y " << firstDiffering / frameWidth;
        }
    }
}

// An upright picture is stretched straight into the painter's copy; it is
// the very picture SDL's renderer makes, turned by nothing, into a texture.
TEST(PainterBlit, AnUprightPictureIsTheOneSdlsRendererWouldMake) {
    struct Case {
        const char* what;
        int width, height;  // of the sprite
        int from[4];        // its rect in the texture (SDL's, top-left)
        int shownWidth, shownHeight;
    };
    const Case cases[] = {
        {"stretched", 40, 30, {0, 0, 40, 30}, 97, 61},
        {"shrunk", 90, 70, {0, 0, 90, 70}, 31, 18},
        {"part of its texture, stretched unevenly", 60, 50, {7, 11, 30, 20}, 140, 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto sprite = mixedSprite(c.width, c.height);
        Frame frame(true);
        const PainterResources::PictureKey key{sprite->texture().get(), sprite->texture()->version(),
                                               {c.from[0], c.from[1], c.from[2], c.from[3]}, c.shownWidth, c.shownHeight,
                                               0, false, false};
        const PainterResources::Picture* picture = frame.resources->picture(sprite->texture(), key, true);
        ASSERT_NE(picture, nullptr);
        const uint32_t* made = Painter::pixelsOf(*picture);
        ASSERT_NE(made, nullptr);

        // SDL's renderer: the texture stretched with its filter into a clear target, a pixel in from each side.
        const int width = c.shownWidth + 2, height = c.shownHeight + 2;
        SDL_Texture* source = frame.resources->texture(sprite->texture());
        SDL_Texture* target = SDL_CreateTexture(frame.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
        SDL_SetRenderTarget(frame.renderer, target);
        SDL_SetRenderDrawBlendMode(frame.renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(frame.renderer, 0, 0, 0, 0);
        SDL_RenderClear(frame.renderer);
        SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(source, SDL_ScaleModeLinear);
        const SDL_Rect from{c.from[0], c.from[1], c.from[2], c.from[3]};
        const SDL_FRect to{1, 1, static_cast<float>(c.shownWidth), static_cast<float>(c.shownHeight)};
        SDL_RenderCopyExF(frame.renderer, source, &from, &to, 0.0, nullptr, SDL_FLIP_NONE);
        std::vector<uint32_t> expected(static_cast<size_t>(width) * height);
        SDL_RenderReadPixels(frame.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, expected.data(), width * 4);
        SDL_SetRenderTarget(frame.renderer, nullptr);
        SDL_DestroyTexture(target);

        ASSERT_EQ(picture->width, width);
        ASSERT_EQ(picture->height, height);
        int differing = 0;
        for (size_t i = 0; i < expected.size(); ++i) differing += expected[i] != made[i];
        EXPECT_EQ(differing, 0);
    }
}

// A see-through rectangle is mixed exactly as the polygon filler mixes the
// same four corners, at any width (the fill goes four pixels at a time).
TEST(PainterBlit, ARectangleBlendsAsAPolygonOfItsCorners) {
    const Color colours[] = {{1, 0.5f, 0.25f, 0.5f}, {0.1f, 0.9f, 0.4f, 0.01f}, {0, 0, 0, 0.99f}, {0.3f, 0.3f, 0.3f, 1}};
    const Rect rects[] = {{10, 10, 1, 1}, {10, 10, 3, 2}, {5.7f, 20.2f, 37.4f, 11}, {-8, -5, 200, 200}};
    for (const Color& colour : colours) {
        for (const Rect& rect : rects) {
            SCOPED_TRACE(::testing::Message() << "alpha " << colour.a << ", width " << rect.width);
            Frame own(true);
            own.fill();
            std::vector<uint32_t> expected(static_cast<const uint32_t*>(own.surface->pixels),
                                           static_cast<const uint32_t*>(own.surface->pixels) + frameWidth * frameHeight);
            own.painter->fillRect(rect, colour);
            // The same pixels by the polygon filler: SDL's corner (cut towards zero) in target pixels.
            PixelTarget target(expected.data(), frameWidth, frameHeight, frameWidth);
            Vector2 topLeft = own.painter->screenToTarget({rect.x, rect.yMax()});
            float x0 = static_cast<float>(static_cast<int>(topLeft.x)), y0 = static_cast<float>(static_cast<int>(topLeft.y));
            float x1 = x0 + std::max(static_cast<int>(rect.width), 1), y1 = y0 + std::max(static_cast<int>(rect.height), 1);
            const Vector2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
            SDL_Color c = Painter::toSdl(colour);
            target.fillPolygon(corners, 4, uint32_t{c.a} << 24 | uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b, c.a < 255);
            int differing = 0;
            for (int i = 0; i < frameWidth * frameHeight; ++i) differing += expected[i] != own.at(i);
            EXPECT_EQ(differing, 0);
        }
    }
}

// Texts are blitted by the painter too, white or coloured, partly off the frame.
TEST(PainterBlit, TextLooksTheSameAsSdlDrawsIt) {
    ASSERT_EQ(TTF_Init(), 0);
    struct Case {
        const char* what;
        Rect rect;  // screen pixels, origin bottom-left
        Color colour;
    };
    const Case cases[] = {
        {"white", {10, 40, 140, 40}, {1, 1, 1, 1}},
        {"coloured and see-through", {10, 40, 140, 40}, {0.9f, 0.4f, 0.1f, 0.7f}},
        {"off the left and the top", {-30, 100, 140, 40}, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frame sdl(false), own(true);
        for (Frame* frame : {&sdl, &own}) {
            frame->fill();
            frame->painter->drawText("Tarnel 42, wrapped over lines", c.rect, 22, c.colour, TextAnchor::MiddleCenter);
            SDL_RenderFlush(frame->renderer);
        }
        int differing = 0, drawn = 0;
        Frame blank(false);
        blank.fill();
        for (int i = 0; i < frameWidth * frameHeight; ++i) {
            differing += sdl.at(i) != own.at(i);
            drawn += sdl.at(i) != blank.at(i);
        }
        EXPECT_GT(drawn, 100);
        EXPECT_EQ(differing, 0);
    }
    TTF_Quit();
}

// A sprite made in code may claim more than its texels; SDL cuts the rect
// to them, and the painter leaves such a sprite to SDL, so both agree.
TEST(PainterBlit, ASpriteRectBeyondItsTexelsLooksAsSdlDrawsIt) {
    auto inside = mixedSprite(30, 20);
    auto beyond = Sprite::Create(inside->texture(), {10, 5, 30, 20}, {0.5f, 0.5f});
    const float sizes[][2] = {{30, 20}, {75, 52}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size[0]);
        Frame sdl(false), own(true);
        const Vector2 corners[4] = {{20, 20 + size[1]}, {20 + size[0], 20 + size[1]}, {20 + size[0], 20}, {20, 20}};
        for (int i = 0; i < 3; ++i) {
            for (Frame* frame : {&sdl, &own}) {
                frame->fill();
                frame->painter->drawSpriteQuad(*beyond, corners, {1, 1, 1, 1});
                SDL_RenderFlush(frame->renderer);
                frame->resources->endFrame();
            }
            int differing = 0;
            for (int p = 0; p < frameWidth * frameHeight; ++p) differing += sdl.at(p) != own.at(p);
            EXPECT_EQ(differing, 0) << "frame " << i;
        }
    }
}

// A new scene's readying is shared out over the covered frames (a large
// picture in one, the text it left no room for in the next); once the cover
// goes, the first frame shown is the one steady drawing gives, text and all.
TEST(PainterBlit, WorkLeftByOneCoveredFrameIsDoneByTheNextAndNothingIsLost) {
    ASSERT_EQ(TTF_Init(), 0);
    auto large = mixedSprite(30, 20);
    auto small = mixedSprite(12, 10);
    auto draw = [&](Frame& frame, bool covered, bool withText = true) {
        frame.painter->setWarming(covered);
        frame.fill();
        // Far larger than the frame, as a sky is: its picture alone fills a covered frame's share.
        const Vector2 sky[4] = {{-500, 1000}, {700, 1000}, {700, -20}, {-500, -20}};
        frame.painter->drawSpriteQuad(*large, sky, {1, 1, 1, 1});
        const Vector2 box[4] = {{20, 110}, {120, 110}, {120, 30}, {20, 30}};
        frame.painter->drawSpriteQuad(*small, box, {1, 1, 1, 0.8f});
        if (withText) frame.painter->drawText("Tarnel 42, a longer caption wrapped", {10, 40, 140, 60}, 30, {1, 1, 1, 1},
                                TextAnchor::MiddleCenter);
        frame.painter->setWarming(false);
        SDL_RenderFlush(frame.renderer);
        frame.resources->endFrame();
    };
    {
        Frame steady(true), readied(true), untexted(true);
        for (int i = 0; i < 8; ++i) {
            draw(steady, false);
            draw(untexted, false, false);
        }
        for (int i = 0; i < 3; ++i) draw(readied, true);
        draw(readied, false);
        int differing = 0, textDrawn = 0;
        for (int i = 0; i < frameWidth * frameHeight; ++i) {
            differing += steady.at(i) != readied.at(i);
            textDrawn += steady.at(i) != untexted.at(i);
        }
        EXPECT_GT(textDrawn, 100);
        EXPECT_EQ(differing, 0);
    }
    TTF_Quit();
}
