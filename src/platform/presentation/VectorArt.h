// Vector sprites: shapes described in JSON (see assets/sprites/README.md),
// rasterised once into texels with anti-aliased edges from signed
// distances. Pure computation, so scene files can be checked on a
// background thread.
#pragma once

#include <memory>

#include "platform/core/FieldCodec.h"
#include "platform/core/Math.h"
#include "platform/presentation/Rect.h"
#include "platform/presentation/Texture2D.h"

struct VectorArt {
    std::shared_ptr<Texture2D> texels;
    Vector2 pivot;  // normalised: where the shapes' origin falls in the picture
    float pixelsPerUnit = 128.0f;
};

// Throws FieldError that says which shape and key are wrong.
VectorArt rasteriseShapes(const Json& description);
