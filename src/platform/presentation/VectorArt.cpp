/*
 * Turns a JSON list of shapes into an RGBA texture with a pivot. rasteriseShapes() first has
 * readPicture() read and check the whole description, so a bad one throws FieldError before a
 * canvas is allocated. paintShape() then lays the shapes onto a float canvas in list order, later
 * ones on top, taking the coverage of a texel from its signed distance to the shape's edge.
 * shapeBounds() feeds the picture's size, the cost estimate and the span of texels painted, so it
 * must enclose all that distance() and the outline can colour. World y points up while canvas rows
 * run down from the top.
 */
#include "platform/presentation/VectorArt.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/DataFile.h"

namespace {

constexpr int maximumSide = 4096;
// Distance tests one sprite may take to draw (about a second of work).
constexpr double maximumWork = 2e8;

struct Shape {
    enum class Kind { Box, Circle, Ellipse, Polygon, Line } kind = Kind::Box;
    Vector2 center;
    Vector2 size;   // box
    Vector2 radii;  // ellipse; circle uses radii.x
    float cornerRadius = 0;
    float rotation = 0;           // degrees, box and ellipse
    std::vector<Vector2> points;  // polygon, line
    float width = 0.05f;          // line
    bool hasFill = false;
    Color fill;
    bool hasOutline = false;
    Color outline;
    float outlineWidth = 0;
};

float positive(RecordReader& record, const char* key, float fallback) {
    float value = record.get(key, fallback);
    if (value <= 0) throw FieldError(std::string("'") + key + "' must be positive");
    return value;
}

// An absent list stays empty and so fails the same length check as a short one. Later code relies
// on this when it takes points[0] without testing.
std::vector<Vector2> points(RecordReader& record, size_t minimum) {
    std::vector<Vector2> list;
    record.field("points", list);
    if (list.size() < minimum)
        throw FieldError("'points': expected a list of at least " + std::to_string(minimum) + " points");
    return list;
}

Shape readShape(const Json& j) {
    RecordReader record(j);
    std::string type;
    record.require("type", type);
    Shape shape;
    if (type == "box") {
        shape.kind = Shape::Kind::Box;
        record.field("center", shape.center);
        shape.size = record.get("size", Vector2{1, 1});
        // A negative radius counts as 0 here; the upper limit depends on the size and is applied
        // in distance().
        shape.cornerRadius = std::max(0.0f, record.get("cornerRadius", 0.0f));
        record.field("rotation", shape.rotation);
        if (shape.size.x <= 0 || shape.size.y <= 0) throw FieldError("'size' must be positive");
    } else if (type == "circle") {
        shape.kind = Shape::Kind::Circle;
        record.field("center", shape.center);
        shape.radii.x = shape.radii.y = positive(record, "radius", 0.5f);
    } else if (type == "ellipse") {
        shape.kind = Shape::Kind::Ellipse;
        record.field("center", shape.center);
        shape.radii = record.get("radii", Vector2{0.5f, 0.25f});
        record.field("rotation", shape.rotation);
        if (shape.radii.x <= 0 || shape.radii.y <= 0) throw FieldError("'radii' must be positive");
    } else if (type == "polygon") {
        shape.kind = Shape::Kind::Polygon;
        shape.points = points(record, 3);
    } else if (type == "line") {
        shape.kind = Shape::Kind::Line;
        shape.points = points(record, 2);
        shape.width = positive(record, "width", 0.05f);
        // A line's stroke is painted as a fill, because distance() measures a line from the edge
        // of its stroke. A 'fill' read further down replaces this colour when both are given.
        shape.hasFill = record.field("color", shape.fill);
    } else {
        throw FieldError("unknown shape type '" + type + "' (box, circle, ellipse, polygon, line)");
    }
    // Sets the flag but never clears it, so a line that gave just 'color' keeps it.
    if (record.field("fill", shape.fill)) shape.hasFill = true;
    shape.hasOutline = record.field("outline", shape.outline);
    if (shape.hasOutline) shape.outlineWidth = positive(record, "outlineWidth", 0.03f);
    try {
        record.finish();
    } catch (const FieldError& error) {
        // Adds the type to the message, since which keys are accepted depends on it.
        throw FieldError(std::string(error.what()) + " for a " + type);
    }
    if (!shape.hasFill && !shape.hasOutline) throw FieldError("needs a \"fill\" or an \"outline\"");
    return shape;
}

// Turns counter-clockwise with y up: 90 degrees takes (1, 0) to (0, 1). distance() passes the
// negated angle to bring a point into the shape's own unturned frame.
Vector2 rotated(Vector2 p, float degrees) {
    float radians = degrees * Mathf::Deg2Rad;
    float c = std::cos(radians), s = std::sin(radians);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

float segmentDistance(Vector2 p, Vector2 a, Vector2 b) {
    Vector2 e = b - a, w = p - a;
    // This is the squared length. For a = (0, 0), b = (4, 0), p = (6, 0) it is 16 and the dot
    // product 24, so t = 1.5 is clamped to 1 and the distance is 2, measured from b. Two equal
    // points give t = 0 instead of a division by zero.
    float length = Vector2::Dot(e, e);
    float t = length > 0 ? std::clamp(Vector2::Dot(w, e) / length, 0.0f, 1.0f) : 0.0f;
    return (w - e * t).magnitude();
}

// Signed distance in world units, negative inside.
float distance(const Shape& shape, Vector2 p) {
    switch (shape.kind) {
        case Shape::Kind::Circle: return (p - shape.center).magnitude() - shape.radii.x;
        case Shape::Kind::Box: {
            Vector2 q = rotated(p - shape.center, -shape.rotation);
            // Capped at half the shorter side, so a 2 x 1 box with a radius of 3 gets 0.5 and ends
            // in half circles.
            float r = std::min({shape.cornerRadius, shape.size.x * 0.5f, shape.size.y * 0.5f});
            // Measures to a box shrunk by r; taking r off at the end grows it back with round
            // corners.
            Vector2 d{std::fabs(q.x) - (shape.size.x * 0.5f - r), std::fabs(q.y) - (shape.size.y * 0.5f - r)};
            Vector2 outside{std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
            // The first term counts outside the box and the second inside, where the nearest side
            // decides. For a 2 x 2 box with no rounding, the point (2, 0) from the centre gives 1
            // and the centre itself gives -1.
            return outside.magnitude() + std::min(std::max(d.x, d.y), 0.0f) - r;
        }
        case Shape::Kind::Ellipse: {
            // A close approximation near the edge, which is all anti-aliasing needs.
            Vector2 q = rotated(p - shape.center, -shape.rotation);
            Vector2 a{q.x / shape.radii.x, q.y / shape.radii.y};
            Vector2 b{q.x / (shape.radii.x * shape.radii.x), q.y / (shape.radii.y * shape.radii.y)};
            float k0 = a.magnitude(), k1 = b.magnitude();
            // At the centre k0 and k1 are both zero and the formula would divide 0 by 0; the
            // nearest edge there is the shorter radius away.
            if (k1 < 1e-6f) return -std::min(shape.radii.x, shape.radii.y);
            // k0 is 1 on the edge, which makes the result 0 there, below 1 inside and above 1
            // outside. Radii (2, 1) and q = (3, 0) give k0 = 1.5, k1 = 0.75 and a distance of 1.
            return k0 * (k0 - 1.0f) / k1;
        }
        case Shape::Kind::Polygon: {
            const auto& v = shape.points;
            float nearest = (p - v[0]).sqrMagnitude();
            float sign = 1.0f;
            // Starting with j at the last point includes the closing edge, so the list need not
            // repeat its first point. Squared distances are compared, leaving a single square root
            // for the end.
            for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
                Vector2 e = v[j] - v[i], w = p - v[i];
                float length = Vector2::Dot(e, e);
                float t = length > 0 ? std::clamp(Vector2::Dot(w, e) / length, 0.0f, 1.0f) : 0.0f;
                nearest = std::min(nearest, (w - e * t).sqrMagnitude());
                // One end is tested with >= and the other with <, so a vertex level with the point
                // is not counted for both of its edges. Each crossing flips the sign, which makes
                // an area enclosed twice by a self-crossing outline count as outside.
                bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
                if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
            }
            return sign * std::sqrt(nearest);
        }
        case Shape::Kind::Line: {
            float nearest = 1e30f;
            for (size_t i = 1; i < shape.points.size(); ++i)
                nearest = std::min(nearest, segmentDistance(p, shape.points[i - 1], shape.points[i]));
            // Distance to the nearest segment less half the width gives round ends and joins. The
            // line stays open: no segment runs from the last point back to the first.
            return nearest - shape.width * 0.5f;
        }
    }
    return 1e30f;
}

Rect shapeBounds(const Shape& shape) {
    // The outline is centred on the edge, so half its width lies outside the shape.
    float grow = shape.hasOutline ? shape.outlineWidth * 0.5f : 0.0f;
    Rect r;
    switch (shape.kind) {
        case Shape::Kind::Circle:
            r = Rect::MinMaxRect(shape.center.x - shape.radii.x, shape.center.y - shape.radii.x,
                                 shape.center.x + shape.radii.x, shape.center.y + shape.radii.x);
            break;
        case Shape::Kind::Box:
        case Shape::Kind::Ellipse: {
            Vector2 half = shape.kind == Shape::Kind::Box ? shape.size * 0.5f : shape.radii;
            // The box around the turned extent (loose for ellipses, which is fine).
            Vector2 a = rotated({half.x, half.y}, shape.rotation), b = rotated({half.x, -half.y}, shape.rotation);
            // Two corners are enough because the other two are their negatives. A 2 x 1 box turned
            // by 90 degrees gives ex = 0.5 and ey = 1.
            float ex = std::max(std::fabs(a.x), std::fabs(b.x)), ey = std::max(std::fabs(a.y), std::fabs(b.y));
            r = Rect::MinMaxRect(shape.center.x - ex, shape.center.y - ey, shape.center.x + ex, shape.center.y + ey);
            break;
        }
        case Shape::Kind::Polygon:
        case Shape::Kind::Line: {
            Vector2 lo = shape.points[0], hi = shape.points[0];
            for (Vector2 p : shape.points) {
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
            }
            // Half the stroke adds to half the outline: width 0.2 with outlineWidth 0.1 grows the
            // box by 0.15.
            if (shape.kind == Shape::Kind::Line) grow += shape.width * 0.5f;
            r = Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
            break;
        }
    }
    return Rect::MinMaxRect(r.xMin() - grow, r.yMin() - grow, r.xMax() + grow, r.yMax() + grow);
}

// Colour already multiplied by alpha, so blending never mixes in the black of an empty texel.
// Opaque red at half coverage over nothing stores r = 0.5, a = 0.5, and dividing by a at the end
// brings back full red.
struct Premultiplied {
    float r = 0, g = 0, b = 0, a = 0;
    void over(Color c, float coverage) {
        float alpha = c.a * coverage;
        r = c.r * alpha + r * (1 - alpha);
        g = c.g * alpha + g * (1 - alpha);
        b = c.b * alpha + b * (1 - alpha);
        a = alpha + a * (1 - alpha);
    }
};

// A description read and checked: what the picture holds and where it lies.
struct Picture {
    std::vector<Shape> shapes;
    float ppu = 128.0f;
    Rect bounds;  // world units
    int width = 1, height = 1;
};

std::vector<Shape> readShapes(RecordReader& record) {
    const Json* list = record.take("shapes");
    if (!list || !list->is_array() || list->empty()) throw FieldError("'shapes': expected a list of shapes");
    std::vector<Shape> shapes;
    for (size_t i = 0; i < list->size(); ++i) {
        try {
            shapes.push_back(readShape((*list)[i]));
        } catch (const FieldError& error) {
            // Prefixes the position in the list, counted from 0.
            throw FieldError("shape " + std::to_string(i) + ": " + error.what());
        }
    }
    return shapes;
}

std::optional<Rect> readBounds(RecordReader& record) {
    const Json* b = record.take("bounds");
    if (!b) return std::nullopt;
    try {
        auto corners = FieldCodec<std::vector<Vector2>>::read(*b, plainValues());
        if (corners.size() != 2) throw FieldError("expected [[xMin, yMin], [xMax, yMax]]");
        if (corners[1].x <= corners[0].x || corners[1].y <= corners[0].y)
            throw FieldError("the maximum corner must lie above and right of the minimum");
        return Rect::MinMaxRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
    } catch (const FieldError& error) {
        throw FieldError(std::string("'bounds': ") + error.what());
    }
}

// Every shape's box with a texel of room, so edges fade out instead of being cut.
Rect boundsOfShapes(const std::vector<Shape>& shapes, float ppu) {
    // readShapes() has refused an empty list, so there is a first shape to start from.
    Rect bounds = shapeBounds(shapes[0]);
    for (const Shape& shape : shapes) {
        Rect r = shapeBounds(shape);
        bounds = Rect::MinMaxRect(std::min(bounds.xMin(), r.xMin()), std::min(bounds.yMin(), r.yMin()),
                                  std::max(bounds.xMax(), r.xMax()), std::max(bounds.yMax(), r.yMax()));
    }
    float margin = 1.0f / ppu;
    return Rect::MinMaxRect(bounds.xMin() - margin, bounds.yMin() - margin, bounds.xMax() + margin,
                            bounds.yMax() + margin);
}

void checkSize(Picture& picture) {
    // Sizes are checked as floats: the cast of an infinite or huge size is undefined.
    const float wide = std::ceil(picture.bounds.width * picture.ppu);
    const float high = std::ceil(picture.bounds.height * picture.ppu);
    // Written as a negated test so that NaN, which fails every comparison, is refused too;
    // checkWork() does the same.
    if (!(wide <= maximumSide && high <= maximumSide)) {
        std::ostringstream why;
        why << "the sprite would be " << wide << " x " << high << " texels; lower 'pixelsPerUnit' (at most "
            << maximumSide << " a side)";
        throw FieldError(why.str());
    }
    picture.width = std::max(static_cast<int>(wide), 1);
    picture.height = std::max(static_cast<int>(high), 1);
}

// A texel of a shape costs a distance to each of its points: a sprite that
// would take seconds to draw is refused instead.
void checkWork(const Picture& picture) {
    double work = 0;
    for (const Shape& shape : picture.shapes) {
        Rect r = shapeBounds(shape);
        double area = std::min<double>(r.width * picture.ppu + 3, picture.width) *
                      std::min<double>(r.height * picture.ppu + 3, picture.height);
        // The extra 1 keeps circles, boxes and ellipses, which have no points, from costing
        // nothing. A polygon filling a 1000 x 1000 picture costs 1.01e8 with 100 points and
        // passes; with 200 it costs 2.01e8 and is refused.
        work += area * static_cast<double>(shape.points.size() + 1);
    }
    if (!(work <= maximumWork)) {
        std::ostringstream why;
        why << "the sprite is too costly to draw (" << work << " texel tests, at most " << maximumWork
            << "); use fewer points or a lower 'pixelsPerUnit'";
        throw FieldError(why.str());
    }
}

// The order matters: pixelsPerUnit must be known to be positive before boundsOfShapes() divides by
// it, and checkSize() sets the width and height that checkWork() uses.
Picture readPicture(const Json& description) {
    RecordReader record(description);
    Picture picture;
    picture.ppu = positive(record, "pixelsPerUnit", picture.ppu);
    picture.shapes = readShapes(record);
    std::optional<Rect> given = readBounds(record);
    record.finish();
    picture.bounds = given ? *given : boundsOfShapes(picture.shapes, picture.ppu);
    checkSize(picture);
    checkWork(picture);
    return picture;
}

// The texels a shape's box touches, with one of room on each side.
struct TexelSpan {
    // Both ends are inclusive. A shape far to the right of a 100 texel wide picture gets x0 = 100
    // and x1 = 99, so nothing is painted.
    int x0, x1, y0, y1;
};

TexelSpan spanOf(const Picture& picture, const Shape& shape) {
    const Rect r = shapeBounds(shape);
    const Rect& bounds = picture.bounds;
    const float ppu = picture.ppu;
    // Clamped into the picture before the cast, so far-off shapes stay defined.
    auto toTexel = [](float v, int last) {
        // NaN would pass through the clamp and make the cast undefined, so it is caught first.
        return std::isnan(v) ? 0 : static_cast<int>(std::clamp(v, -1.0f, last + 1.0f));
    };
    // Taken from the rounded-up height, not from yMax, so that rows line up with those of
    // paintShape(). With bounds 1 unit high at 2.5 texels a unit there are 3 rows, and the top
    // lies 1.2 above yMin.
    float top = bounds.yMin() + picture.height / ppu;
    return {std::max(0, toTexel(std::floor((r.xMin() - bounds.xMin()) * ppu), picture.width) - 1),
            std::min(picture.width - 1, toTexel(std::ceil((r.xMax() - bounds.xMin()) * ppu), picture.width) + 1),
            std::max(0, toTexel(std::floor((top - r.yMax()) * ppu), picture.height) - 1),
            std::min(picture.height - 1, toTexel(std::ceil((top - r.yMin()) * ppu), picture.height) + 1)};
}

void paintShape(const Picture& picture, const Shape& shape, std::vector<Premultiplied>& canvas) {
    const float ppu = picture.ppu;
    const float left = picture.bounds.xMin(), top = picture.bounds.yMin() + picture.height / ppu;
    const TexelSpan span = spanOf(picture, shape);
    for (int row = span.y0; row <= span.y1; ++row) {
        for (int column = span.x0; column <= span.x1; ++column) {
            // Samples the middle of the texel, hence the halves.
            Vector2 at{left + (column + 0.5f) / ppu, top - (row + 0.5f) / ppu};
            float d = distance(shape, at) * ppu;  // in texels
            Premultiplied& texel = canvas[static_cast<size_t>(row) * picture.width + column];
            if (shape.hasFill) {
                // The edge fades over one texel at any scale: d = -0.5 is fully covered, 0 half,
                // 0.5 not at all.
                float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
                if (coverage > 0) texel.over(shape.fill, coverage);
            }
            if (shape.hasOutline) {
                // Distance from the edge on either side, less half the outline. A width of 0.03 at
                // 128 texels a unit is 1.92 texels each way, so d = 2 gives a band of 0.08 and a
                // coverage of 0.42. Painted after the fill, the outline covers the fill's soft
                // edge.
                float band = std::fabs(d) - shape.outlineWidth * ppu * 0.5f;
                float coverage = std::clamp(0.5f - band, 0.0f, 1.0f);
                if (coverage > 0) texel.over(shape.outline, coverage);
            }
        }
    }
}

}  // namespace

VectorArt rasteriseShapes(const Json& description) {
    const Picture picture = readPicture(description);
    std::vector<Premultiplied> canvas(static_cast<size_t>(picture.width) * picture.height);
    for (const Shape& shape : picture.shapes) paintShape(picture, shape, canvas);

    VectorArt art;
    art.pixelsPerUnit = picture.ppu;
    art.texels = std::make_shared<Texture2D>(picture.width, picture.height);
    auto& texels = art.texels->texels();
    for (size_t i = 0; i < canvas.size(); ++i) {
        const Premultiplied& p = canvas[i];
        // Skipping avoids dividing by zero; the texel keeps the transparent black the texture was
        // made with.
        if (p.a <= 0) continue;
        texels[i] = Color32::from({p.r / p.a, p.g / p.a, p.b / p.a, p.a});
    }
    const Rect& bounds = picture.bounds;
    // Divides by the rounded texel size, not the bounds, to match the real picture. xMin = -1 at
    // 128 texels a unit in a 256 wide picture gives 0.5. Bounds that leave out the origin give a
    // pivot outside 0 to 1.
    art.pivot = {-bounds.xMin() * picture.ppu / picture.width, -bounds.yMin() * picture.ppu / picture.height};
    return art;
}
