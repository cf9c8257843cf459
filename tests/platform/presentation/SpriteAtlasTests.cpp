// The sprite atlas drawn at build time against the shapes it was drawn from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "TestContext.h"
#include "platform/core/DataFile.h"
#include "platform/core/Files.h"
#include "platform/core/ImageDecoder.h"
#include "platform/presentation/Sprite.h"
#include "platform/presentation/SpriteAtlas.h"
#include "platform/presentation/Texture2D.h"
#include "platform/presentation/VectorArt.h"

namespace fs = std::filesystem;

namespace {
const std::string assets = TARNEL_DEFAULT_ASSETS;

// A temporary folder with assets/sprites/ in it, removed afterwards.
struct Scratch {
    fs::path root;
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "tarnel-atlas-XXXXXX").string();
        root = ::mkdtemp(pattern.data()) ? pattern : "";
        fs::create_directories(root / "assets" / "sprites");
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    std::string sprite(const std::string& name, const std::string& text) const {
        std::string path = (root / "assets" / "sprites" / name).string();
        Files::writeAtomically(path, text);
        return path;
    }
    std::string assetsDir() const { return (root / "assets").string(); }
};

bool onAPage(const Sprite& sprite) {
    return sprite.texture()->width() != sprite.rect().width || sprite.texture()->height() != sprite.rect().height;
}
}  // namespace

// Every vector sprite file of the game comes from the atlas with the texels,
// pivot and scale its shapes draw: a packing or row-order fault shows here.
TEST(SpriteAtlas, EveryVectorSpriteOfTheGameIsItsShapesPicture) {
    ASSERT_FALSE(SpriteAtlas::folderFor(assets).empty()) << "the build draws the atlas";
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(assets) / "sprites")) {
        if (entry.path().extension() != ".json") continue;
        Json description = readDataFile(entry.path().string());
        if (!description.contains("shapes")) continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::shared_ptr<Sprite> loaded = Sprite::Load(entry.path().string(), assets);
        VectorArt drawn = rasteriseShapes(description);
        ASSERT_NE(SpriteAtlas::find(SpriteAtlas::fileKey(readDataText(entry.path().string())), assets), nullptr);
        const Rect r = loaded->rect();
        ASSERT_EQ(r.width, drawn.texels->width());
        ASSERT_EQ(r.height, drawn.texels->height());
        EXPECT_EQ(loaded->pivot(), drawn.pivot);
        EXPECT_EQ(loaded->pixelsPerUnit(), drawn.pixelsPerUnit);
        EXPECT_EQ(loaded->name(), entry.path().stem().string());
        int differing = 0;
        for (int y = 0; y < drawn.texels->height(); ++y)
            for (int x = 0; x < drawn.texels->width(); ++x)
                differing += loaded->texture()->GetPixel32(static_cast<int>(r.x) + x, static_cast<int>(r.y) + y) !=
                             drawn.texels->GetPixel32(x, y);
        EXPECT_EQ(differing, 0);
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

// A GPU's linear filter reads half a texel past a sprite's rectangle on its
// page: there the page holds the sprite's own edge texels (where the page
// goes on), or tiled sprites meet with faint lines between them.
TEST(SpriteAtlas, EverySpriteOnAPageIsFramedByItsOwnEdgeTexels) {
    ASSERT_FALSE(SpriteAtlas::folderFor(assets).empty()) << "the build draws the atlas";
    for (const auto& entry : fs::directory_iterator(fs::path(assets) / "sprites")) {
        if (entry.path().extension() != ".json" || !readDataFile(entry.path().string()).contains("shapes")) continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::shared_ptr<Sprite> sprite = Sprite::Load(entry.path().string(), assets);
        ASSERT_TRUE(onAPage(*sprite));
        const Texture2D& page = *sprite->texture();
        const int x0 = static_cast<int>(sprite->rect().x), y0 = static_cast<int>(sprite->rect().y);
        const int w = static_cast<int>(sprite->rect().width), h = static_cast<int>(sprite->rect().height);
        int differing = 0;
        for (int y = -1; y <= h; ++y) {
            for (int x = -1; x <= w; ++x) {
                const bool ring = y == -1 || y == h || x == -1 || x == w;
                if (!ring || x0 + x < 0 || y0 + y < 0 || x0 + x >= page.width() || y0 + y >= page.height()) continue;
                differing += page.GetPixel32(x0 + x, y0 + y) !=
                             page.GetPixel32(x0 + std::clamp(x, 0, w - 1), y0 + std::clamp(y, 0, h - 1));
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

// The art files stay the source: an edited sprite, or one whose atlas is
// damaged, is drawn from its shapes.
TEST(SpriteAtlas, ASpriteTheAtlasDoesNotHoldAsWrittenIsDrawnFromItsShapes) {
    const std::string crate = readDataText(assets + "/sprites/crate.json");
    struct Case {
        const char* what;
        std::string text;
        const char* atlasIndex;  // written beside the scratch assets; null: none there
    };
    std::string edited = crate;
    edited.insert(edited.find('{') + 1, "\"pixelsPerUnit\": 64, ");
    const Case cases[] = {
        {"an edited file", edited, nullptr},
        {"an index naming a page that is not there", crate,
         R"({"pages": ["missing.png"], "sprites": {"KEY": [0, 0, 0, 8, 8, 0.5, 0.5, 100]}})"},
        {"an index that is not JSON", crate, "{\"pages\": ["},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scratch scratch;
        if (c.atlasIndex) {
            std::string index = c.atlasIndex;
            if (auto at = index.find("KEY"); at != std::string::npos)
                index.replace(at, 3, SpriteAtlas::keyText(SpriteAtlas::fileKey(c.text)));
            fs::create_directories(scratch.root / "atlas");
            Files::writeAtomically((scratch.root / "atlas" / "atlas.json").string(), index);
        }
        std::shared_ptr<Sprite> sprite = Sprite::Load(scratch.sprite("crate.json", c.text), scratch.assetsDir());
        VectorArt drawn = rasteriseShapes(parseDataText(c.text, "crate.json"));
        EXPECT_FALSE(onAPage(*sprite));
        EXPECT_EQ(sprite->texture()->GetPixels32(), drawn.texels->GetPixels32());
        EXPECT_EQ(sprite->pixelsPerUnit(), drawn.pixelsPerUnit);
    }
}

// A page is decoded when something on it is first drawn. One that breaks
// after its header was read shows as transparent texels of its own size,
// with an error line naming it; a sound page reads as the file it is.
TEST(SpriteAtlas, APageReadOnFirstUseShowsItsFileOrSaysWhyNot) {
    TestContext context;
    Scratch scratch;
    Texture2D picture(3, 2);
    picture.SetPixel(0, 0, Color{1, 0, 0, 1});
    picture.SetPixel(2, 1, Color{0, 0, 1, 0.5f});
    std::string png = encodePng({3, 2,
                                 std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(picture.texels().data()),
                                                      reinterpret_cast<const uint8_t*>(picture.texels().data()) +
                                                          picture.texels().size() * 4)});
    struct Case {
        const char* what;
        std::string bytes;
        int width, height;
        bool readable;
    };
    const Case cases[] = {
        {"a sound page", png, 3, 2, true},
        {"cut short after its header", png.substr(0, 40), 3, 2, false},
        {"another size than its header said", png, 4, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        context.engine->log().clearCaptured();
        const std::string path = (scratch.root / "page.png").string();
        ASSERT_TRUE(Files::writeAtomically(path, c.bytes));
        auto page = Texture2D::LoadFileOnFirstUse(path, c.width, c.height);
        EXPECT_TRUE(context.errors().empty()) << "nothing is read before it is used";
        ASSERT_EQ(page->texels().size(), static_cast<size_t>(c.width * c.height));
        if (c.readable) {
            EXPECT_EQ(page->GetPixels32(), picture.GetPixels32());
            EXPECT_TRUE(context.errors().empty());
        } else {
            EXPECT_EQ(page->GetPixels32(), std::vector<Color32>(static_cast<size_t>(c.width * c.height)));
            ASSERT_EQ(context.errors().size(), 1u);
            EXPECT_NE(context.errors()[0].find(path), std::string::npos) << context.errors()[0];
        }
        // Once uploaded, a page lets go of its texels and reads its file again when next asked.
        const std::vector<Color32> shown = page->GetPixels32();
        page->releaseFileTexels();
        EXPECT_EQ(page->GetPixels32(), shown);
    }
    const std::vector<Color32> drawn = picture.GetPixels32();
    picture.releaseFileTexels();
    EXPECT_EQ(picture.GetPixels32(), drawn) << "a picture not read from a file keeps its texels";
}
