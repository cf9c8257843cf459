/*
 * Turns PNG and JPEG bytes into tightly packed RGBA pixels, shrinks such pictures and encodes them
 * as PNG. Decoding first reads the format and size from the header alone, so oversized pictures
 * are refused before a decoder allocates their pixels. The file variant checks the size on disk,
 * reads the file and joins the same path as bytes in memory. Failures come back as an empty result
 * with the reason in *error when the caller passed one.
 */
#include "platform/core/ImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/core/Files.h"

namespace {
uint32_t bigEndian32(const uint8_t* p) {
    // Each byte is widened before shifting, as a first byte of 0x80 or more shifted by 24 would
    // not fit a signed int. The bytes 00 00 01 00 give 256.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
int bigEndian16(const uint8_t* p) { return (int(p[0]) << 8) | int(p[1]); }

std::optional<ImageHeader> pngHeader(const uint8_t* data, size_t size) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // After the 8 signature bytes come a 4-byte chunk length and the name IHDR at 12, then width
    // at 16 and height at 20. Hence 24 bytes are the least that can be read.
    if (size < 24 || std::memcmp(data, signature, 8) != 0 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return std::nullopt;
    uint32_t width = bigEndian32(data + 16);
    uint32_t height = bigEndian32(data + 20);
    // The upper bound keeps both sides within int for the casts below.
    if (width == 0 || height == 0 || width > 0x7fffffff || height > 0x7fffffff) return std::nullopt;
    return ImageHeader{ImageFormat::Png, static_cast<int>(width), static_cast<int>(height)};
}

// Walks the JPEG markers up to the first start-of-frame, which holds the size.
std::optional<ImageHeader> jpegHeader(const uint8_t* data, size_t size) {
    if (size < 4 || data[0] != 0xff || data[1] != 0xd8) return std::nullopt;
    size_t at = 2;
    // Each turn needs four bytes: the marker pair and the two-byte length after it.
    while (at + 4 <= size) {
        if (data[at] != 0xff) return std::nullopt;
        uint8_t marker = data[at + 1];
        if (marker == 0xff) {
            ++at;  // fill byte
            continue;
        }
        // These markers stand alone without a length, so just the two marker bytes are skipped.
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
            at += 2;
            continue;
        }
        if (marker == 0xd9 || marker == 0xda) return std::nullopt;  // end or scan before any frame
        int length = bigEndian16(data + at + 2);
        // The length counts its own two bytes, so anything less is malformed.
        if (length < 2) return std::nullopt;
        // 0xc4, 0xc8 and 0xcc lie within the range of frame markers but do not start a frame, so
        // their contents must not be read as a size.
        bool startOfFrame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (startOfFrame) {
            // Marker, length, one precision byte, height and width take 9 bytes from at. The
            // length leaves out the marker, hence 7.
            if (at + 9 > size || length < 7) return std::nullopt;
            int height = bigEndian16(data + at + 5);
            int width = bigEndian16(data + at + 7);
            if (width == 0 || height == 0) return std::nullopt;
            return ImageHeader{ImageFormat::Jpeg, width, height};
        }
        // A segment at 2 with length 16 puts the next marker at 2 + 2 + 16 = 20.
        at += 2 + static_cast<size_t>(length);
    }
    return std::nullopt;
}

// Gives back the empty result, so a caller can record the reason and leave in one statement.
std::optional<DecodedImage> fail(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return std::nullopt;
}
}  // namespace

std::optional<ImageHeader> readImageHeader(const uint8_t* data, size_t size) {
    if (!data) return std::nullopt;
    if (auto png = pngHeader(data, size)) return png;
    return jpegHeader(data, size);
}

std::optional<DecodedImage> decodeImage(const uint8_t* data, size_t size, std::string* error,
                                        const ImageLimits& limits) {
    if (size == 0) return fail(error, "no image data");
    // Tested ahead of the cast to int that the stream below needs.
    if (size > limits.maxEncodedBytes)
        return fail(error, "image data of " + std::to_string(size) + " bytes is over the limit of " +
                               std::to_string(limits.maxEncodedBytes));
    auto header = readImageHeader(data, size);
    if (!header) return fail(error, "not a PNG or JPEG image");
    if (header->width > limits.maxWidth || header->height > limits.maxHeight)
        return fail(error, "image of " + std::to_string(header->width) + " x " + std::to_string(header->height) +
                               " pixels is over the limit of " + std::to_string(limits.maxWidth) + " x " +
                               std::to_string(limits.maxHeight));

    // The stream reads the caller's bytes in place, so data must stay valid until it is closed.
    SDL_RWops* stream = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!stream) return fail(error, SDL_GetError());
    // The decoder of the format the header says, and no other: the general
    // loader guesses from the content, so a file that starts as a small JPEG
    // could go on to be decoded as something else, past the size cap.
    const bool png = header->format == ImageFormat::Png;
    // Both probes put the stream back where it was, so the loader still starts at the first byte.
    if (!(png ? IMG_isPNG(stream) : IMG_isJPG(stream))) {
        SDL_RWclose(stream);
        return fail(error, std::string("not a well-formed ") + (png ? "PNG" : "JPEG") + " image");
    }
    SDL_Surface* loaded = png ? IMG_LoadPNG_RW(stream) : IMG_LoadJPG_RW(stream);
    // Closed before the result is looked at, so success and failure both release it. The loaders
    // leave the stream open.
    SDL_RWclose(stream);
    if (!loaded) return fail(error, std::string("the image could not be decoded: ") + IMG_GetError());
    // PNGs with an alpha channel come out as RGBA already: no second copy.
    SDL_Surface* converted = loaded;
    // SDL_PIXELFORMAT_RGBA32 means the byte order R, G, B, A on any machine. The loaded surface is
    // freed whether or not the conversion worked, and a null result is caught just after.
    if (loaded->format->format != SDL_PIXELFORMAT_RGBA32) {
        converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
    }
    if (!converted) return fail(error, std::string("the image could not be converted: ") + SDL_GetError());

    DecodedImage image;
    image.width = converted->w;
    image.height = converted->h;
    // Tested again on the real surface, because the copy below is sized by it and not by the
    // header.
    if (image.width > limits.maxWidth || image.height > limits.maxHeight) {
        SDL_FreeSurface(converted);
        return fail(error, "decoded image is over the size limit");
    }
    size_t row = static_cast<size_t>(image.width) * 4;
    image.rgba.resize(row * static_cast<size_t>(image.height));
    SDL_LockSurface(converted);
    // Copied row by row because pitch may exceed the bytes of a row: 3 pixels need 12 bytes, but
    // the surface may space its rows further apart.
    for (int y = 0; y < image.height; ++y) {
        const auto* source = static_cast<const uint8_t*>(converted->pixels) + static_cast<size_t>(y) * converted->pitch;
        std::memcpy(image.rgba.data() + static_cast<size_t>(y) * row, source, row);
    }
    SDL_UnlockSurface(converted);
    SDL_FreeSurface(converted);
    return image;
}

std::optional<DecodedImage> decodeImage(const std::vector<uint8_t>& bytes, std::string* error,
                                        const ImageLimits& limits) {
    return decodeImage(bytes.data(), bytes.size(), error, limits);
}

std::optional<DecodedImage> decodeImageFile(const std::string& path, std::string* error, const ImageLimits& limits) {
    std::error_code sizeError;
    auto fileSize = std::filesystem::file_size(path, sizeError);
    // Spares reading a huge file into memory. If the size cannot be found out, the read goes ahead
    // and decodeImage applies the same limit to what was read.
    if (!sizeError && fileSize > limits.maxEncodedBytes)
        return fail(error, "the image file '" + path + "' is over the limit of " +
                               std::to_string(limits.maxEncodedBytes) + " bytes");
    auto contents = Files::read(path);
    if (!contents) return fail(error, "the image file '" + path + "' could not be read");
    const std::string& bytes = *contents;
    return decodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error, limits);
}

namespace {
// One linear stretch of RGBA pixels; false leaves `from` as it was.
bool stretch(const DecodedImage& from, DecodedImage& to) {
    // Both surfaces wrap the vectors' memory without copying, so the stretch writes straight into
    // to.rgba and freeing the surfaces leaves the pixels alone. The caller sets the width and
    // height of `to` beforehand.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(from.rgba.data()), from.width,
                                                             from.height, 32, from.width * 4, SDL_PIXELFORMAT_RGBA32);
    to.rgba.assign(static_cast<size_t>(to.width) * static_cast<size_t>(to.height) * 4, 0);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormatFrom(to.rgba.data(), to.width, to.height, 32, to.width * 4,
                                                             SDL_PIXELFORMAT_RGBA32);
    bool done = source && target && SDL_SoftStretchLinear(source, nullptr, target, nullptr) == 0;
    if (source) SDL_FreeSurface(source);
    if (target) SDL_FreeSurface(target);
    return done;
}
}  // namespace

DecodedImage fitWithin(DecodedImage image, int maxSide) {
    // With a limit of 0 the loop would never end, since no side shrinks below 1.
    maxSide = std::max(1, maxSide);
    while (image.width > maxSide || image.height > maxSide) {
        const int longest = std::max(image.width, image.height);
        DecodedImage next;
        // Large reductions go in halves, because a linear stretch blends only neighbouring pixels
        // and would skip the rest. With maxSide 200, 1000 x 400 becomes 500 x 200, then 250 x 100,
        // and the last step gives 200 x 80.
        if (longest > 2 * maxSide) {
            next.width = std::max(1, image.width / 2);
            next.height = std::max(1, image.height / 2);
        } else {
            // The longest side lands exactly on maxSide, which ends the loop. The minimum of 1
            // keeps very thin pictures from losing a side.
            next.width = std::max(1, image.width * maxSide / longest);
            next.height = std::max(1, image.height * maxSide / longest);
        }
        // A failed stretch keeps the last good picture, so the result may still be larger than
        // maxSide.
        if (!stretch(image, next)) break;
        image = std::move(next);
    }
    return image;
}

namespace {
// An SDL stream that appends what is written to a string.
size_t appendToString(SDL_RWops* stream, const void* data, size_t size, size_t count) {
    auto* out = static_cast<std::string*>(stream->hidden.unknown.data1);
    out->append(static_cast<const char*>(data), size * count);
    // SDL expects the number of items written, not bytes; returning count reports full success.
    return count;
}
Sint64 noSize(SDL_RWops*) { return -1; }
Sint64 noSeek(SDL_RWops*, Sint64, int) { return -1; }
size_t noRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
int closeStream(SDL_RWops* stream) {
    // Frees the stream made by SDL_AllocRW; the string belongs to the caller.
    SDL_FreeRW(stream);
    return 0;
}
}  // namespace

std::string encodePng(const DecodedImage& image, std::string* error) {
    auto failed = [&](const std::string& reason) {
        if (error) *error = reason;
        return std::string();
    };
    // The buffer must match the dimensions exactly, since the surface reads height rows of width *
    // 4 bytes straight from it.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        return failed("no pixels to encode");
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width, image.height, 32,
                                           image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return failed(SDL_GetError());
    std::string bytes;
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream) {
        SDL_FreeSurface(surface);
        return failed(SDL_GetError());
    }
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->size = noSize;
    stream->seek = noSeek;
    stream->read = noRead;
    stream->write = appendToString;
    stream->close = closeStream;
    stream->hidden.unknown.data1 = &bytes;
    // The final 1 makes the call close the stream through closeStream, so it is not closed again
    // here. bytes is declared before the stream and outlives it.
    int result = IMG_SavePNG_RW(surface, stream, 1);
    SDL_FreeSurface(surface);
    if (result != 0) return failed(std::string("the picture could not be encoded: ") + IMG_GetError());
    return bytes;
}
