// PNG and JPEG bytes (downloads, cached icons) decoded under the size cap.
#include "FuzzSupport.h"
#include "platform/core/ImageDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    ImageLimits limits;
    limits.maxWidth = 512;  // the cap, not the decoder, must bound the work
    limits.maxHeight = 512;
    auto image = decodeImage(data, size, &error, limits);
    if (image && image->rgba.size() != static_cast<size_t>(image->width) * image->height * 4) __builtin_trap();
    if (image && (image->width > limits.maxWidth || image->height > limits.maxHeight)) __builtin_trap();
    return 0;
}
