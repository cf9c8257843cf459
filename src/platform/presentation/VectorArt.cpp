#include "platform/presentation/VectorArt.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/FieldCodec.h"

namespace {

using nlohmann::json;

constexpr int maximumSide = 4096;
// Distance tests one sprite may take to draw (about a second of work).
constexpr double maximumWork = 2e8;

struct Shape {
    enum class Kind { Box, Circle, Ellipse, Polygon, Line } kind = Kind::Box;
    Vector2 center;
    Vector2 size;      // box
    Vector2 radii;     // ellipse; circle uses radii.x
    float cornerRadius = 0;
    float rotation = 0;  // degrees, box and ellipse
    std::vector<Vector2> points;  // polygon, line
    float width = 0.05f;  // line
    bool hasFill = false;
    Color fill;
    bool hasOutline = false;
    Color outline;
    float outlineWidth = 0;
};

struct ShapeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

float number(const json& j, const char* key, float fallback) {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_number()) throw ShapeError(std::string("'") + key + "': expected a number");
    return j[key].get<float>();
}

Vector2 vector2(const json& j) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
        throw ShapeError("expected a point [x, y], got " + describeJson(j));
    return {j[0].get<float>(), j[1].get<float>()};
}

Vector2 vector2(const json& j, const char* key, Vector2 fallback) {
    if (!j.contains(key)) return fallback;
    try {
        return vector2(j[key]);
    } catch (const ShapeError& error) {
        throw ShapeError(std::string("'") + key + "': " + error.what());
    }
}

Color colour(const json& j, const char* key) {
    try {
        return parseColor(j[key]);
    } catch (const FieldError& error) {
        throw ShapeError(std::string("'") + key + "': " + error.what());
    }
}

std::vector<Vector2> points(const json& j, size_t minimum) {
    if (!j.contains("points") || !j["points"].is_array() || j["points"].size() < minimum)
        throw ShapeError("'points': expected a list of at least " + std::to_string(minimum) + " points");
    std::vector<Vector2> list;
    for (const auto& p : j["points"]) list.push_back(vector2(p));
    return list;
}

void checkKeys(const json& j, std::initializer_list<const char*> allowed) {
    for (auto& item : j.items()) {
        const std::string& key = item.key();  // clang 14 cannot capture a structured binding
        if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; }))
            throw ShapeError("unknown key '" + key + "'");
    }
}

Shape readShape(const json& j) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
        throw ShapeError("expected an object with a \"type\"");
    Shape shape;
    const std::string type = j["type"].get<std::string>();
    const auto common = {"type", "fill", "outline", "outlineWidth"};
    auto keys = [&](std::initializer_list<const char*> own) {
        std::vector<const char*> all(common);
        all.insert(all.end(), own.begin(), own.end());
        for (auto& item : j.items()) {
            const std::string& key = item.key();
            if (std::none_of(all.begin(), all.end(), [&](const char* a) { return key == a; }))
                throw ShapeError("unknown key '" + key + "' for a " + type);
        }
    };
    if (type == "box") {
        keys({"center", "size", "cornerRadius", "rotation"});
        shape.kind = Shape::Kind::Box;
        shape.center = vector2(j, "center", {});
        shape.size = vector2(j, "size", {1, 1});
        shape.cornerRadius = std::max(0.0f, number(j, "cornerRadius", 0));
        shape.rotation = number(j, "rotation", 0);
        if (shape.size.x <= 0 || shape.size.y <= 0) throw ShapeError("'size' must be positive");
    } else if (type == "circle") {
        keys({"center", "radius"});
        shape.kind = Shape::Kind::Circle;
        shape.center = vector2(j, "center", {});
        shape.radii.x = shape.radii.y = number(j, "radius", 0.5f);
        if (shape.radii.x <= 0) throw ShapeError("'radius' must be positive");
    } else if (type == "ellipse") {
        keys({"center", "radii", "rotation"});
        shape.kind = Shape::Kind::Ellipse;
        shape.center = vector2(j, "center", {});
        shape.radii = vector2(j, "radii", {0.5f, 0.25f});
        shape.rotation = number(j, "rotation", 0);
        if (shape.radii.x <= 0 || shape.radii.y <= 0) throw ShapeError("'radii' must be positive");
    } else if (type == "polygon") {
        keys({"points"});
        shape.kind = Shape::Kind::Polygon;
        shape.points = points(j, 3);
    } else if (type == "line") {
        keys({"points", "width", "color"});
        shape.kind = Shape::Kind::Line;
        shape.points = points(j, 2);
        shape.width = number(j, "width", 0.05f);
        if (shape.width <= 0) throw ShapeError("'width' must be positive");
        if (j.contains("color")) {
            shape.hasFill = true;
            shape.fill = colour(j, "color");
        }
    } else {
        throw ShapeError("unknown shape type '" + type + "' (box, circle, ellipse, polygon, line)");
    }
    if (j.contains("fill")) {
        shape.hasFill = true;
        shape.fill = colour(j, "fill");
    }
    if (j.contains("outline")) {
        shape.hasOutline = true;
        shape.outline = colour(j, "outline");
        shape.outlineWidth = number(j, "outlineWidth", 0.03f);
        if (shape.outlineWidth <= 0) throw ShapeError("'outlineWidth' must be positive");
    }
    if (!shape.hasFill && !shape.hasOutline) throw ShapeError("needs a \"fill\" or an \"outline\"");
    return shape;
}

Vector2 rotated(Vector2 p, float degrees) {
    float radians = degrees * Mathf::Deg2Rad;
    float c = std::cos(radians), s = std::sin(radians);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

float segmentDistance(Vector2 p, Vector2 a, Vector2 b) {
    Vector2 e = b - a, w = p - a;
    float length = Vector2::Dot(e, e);
    float t = length > 0 ? std::clamp(Vector2::Dot(w, e) / length, 0.0f, 1.0f) : 0.0f;
    return (w - e * t).magnitude();
}

// Signed distance in world units, negative inside.
float distance(const Shape& shape, Vector2 p) {
    switch (shape.kind) {
        case Shape::Kind::Circle:
            return (p - shape.center).magnitude() - shape.radii.x;
        case Shape::Kind::Box: {
            Vector2 q = rotated(p - shape.center, -shape.rotation);
            float r = std::min({shape.cornerRadius, shape.size.x * 0.5f, shape.size.y * 0.5f});
            Vector2 d{std::fabs(q.x) - (shape.size.x * 0.5f - r), std::fabs(q.y) - (shape.size.y * 0.5f - r)};
            Vector2 outside{std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
            return outside.magnitude() + std::min(std::max(d.x, d.y), 0.0f) - r;
        }
        case Shape::Kind::Ellipse: {
            // A close approximation near the edge, which is all anti-aliasing needs.
            Vector2 q = rotated(p - shape.center, -shape.rotation);
            Vector2 a{q.x / shape.radii.x, q.y / shape.radii.y};
            Vector2 b{q.x / (shape.radii.x * shape.radii.x), q.y / (shape.radii.y * shape.radii.y)};
            float k0 = a.magnitude(), k1 = b.magnitude();
            if (k1 < 1e-6f) return -std::min(shape.radii.x, shape.radii.y);
            return k0 * (k0 - 1.0f) / k1;
        }
        case Shape::Kind::Polygon: {
            const auto& v = shape.points;
            float nearest = (p - v[0]).sqrMagnitude();
            float sign = 1.0f;
            for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
                Vector2 e = v[j] - v[i], w = p - v[i];
                float length = Vector2::Dot(e, e);
                float t = length > 0 ? std::clamp(Vector2::Dot(w, e) / length, 0.0f, 1.0f) : 0.0f;
                nearest = std::min(nearest, (w - e * t).sqrMagnitude());
                bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
                if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
            }
            return sign * std::sqrt(nearest);
        }
        case Shape::Kind::Line: {
            float nearest = 1e30f;
            for (size_t i = 1; i < shape.points.size(); ++i)
                nearest = std::min(nearest, segmentDistance(p, shape.points[i - 1], shape.points[i]));
            return nearest - shape.width * 0.5f;
        }
    }
    return 1e30f;
}

Rect shapeBounds(const Shape& shape) {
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
            if (shape.kind == Shape::Kind::Line) grow += shape.width * 0.5f;
            r = Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
            break;
        }
    }
    return Rect::MinMaxRect(r.xMin() - grow, r.yMin() - grow, r.xMax() + grow, r.yMax() + grow);
}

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

}  // namespace

VectorArt rasteriseShapes(const json& description) {
    if (!description.is_object()) throw std::runtime_error("expected a sprite description object");
    try {
        checkKeys(description, {"pixelsPerUnit", "bounds", "shapes"});
    } catch (const ShapeError& error) {
        throw std::runtime_error(error.what());
    }
    VectorArt art;
    if (description.contains("pixelsPerUnit")) {
        if (!description["pixelsPerUnit"].is_number() || description["pixelsPerUnit"].get<float>() <= 0)
            throw std::runtime_error("'pixelsPerUnit': expected a positive number");
        art.pixelsPerUnit = description["pixelsPerUnit"].get<float>();
    }
    if (!description.contains("shapes") || !description["shapes"].is_array() || description["shapes"].empty())
        throw std::runtime_error("'shapes': expected a list of shapes");
    std::vector<Shape> shapes;
    for (size_t i = 0; i < description["shapes"].size(); ++i) {
        try {
            shapes.push_back(readShape(description["shapes"][i]));
        } catch (const ShapeError& error) {
            throw std::runtime_error("shape " + std::to_string(i) + ": " + error.what());
        }
    }

    const float ppu = art.pixelsPerUnit;
    Rect bounds;
    if (description.contains("bounds")) {
        const json& b = description["bounds"];
        try {
            if (!b.is_array() || b.size() != 2) throw ShapeError("expected [[xMin, yMin], [xMax, yMax]]");
            Vector2 lo = vector2(b[0]), hi = vector2(b[1]);
            if (hi.x <= lo.x || hi.y <= lo.y) throw ShapeError("the maximum corner must lie above and right of the minimum");
            bounds = Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
        } catch (const ShapeError& error) {
            throw std::runtime_error(std::string("'bounds': ") + error.what());
        }
    } else {
        bounds = shapeBounds(shapes[0]);
        for (const Shape& shape : shapes) {
            Rect r = shapeBounds(shape);
            bounds = Rect::MinMaxRect(std::min(bounds.xMin(), r.xMin()), std::min(bounds.yMin(), r.yMin()),
                                      std::max(bounds.xMax(), r.xMax()), std::max(bounds.yMax(), r.yMax()));
        }
        // One texel of room so edges fade out instead of being cut.
        float margin = 1.0f / ppu;
        bounds = Rect::MinMaxRect(bounds.xMin() - margin, bounds.yMin() - margin, bounds.xMax() + margin,
                                  bounds.yMax() + margin);
    }
    // Sizes are checked as floats: the cast of an infinite or huge size is undefined.
    const float wide = std::ceil(bounds.width * ppu), high = std::ceil(bounds.height * ppu);
    if (!(wide <= maximumSide && high <= maximumSide)) {
        std::ostringstream why;
        why << "the sprite would be " << wide << " x " << high << " texels; lower 'pixelsPerUnit' (at most "
            << maximumSide << " a side)";
        throw std::runtime_error(why.str());
    }
    int width = std::max(static_cast<int>(wide), 1);
    int height = std::max(static_cast<int>(high), 1);
    // A texel of a shape costs a distance to each of its points: a sprite
    // that would take seconds to draw is refused instead.
    double work = 0;
    for (const Shape& shape : shapes) {
        Rect r = shapeBounds(shape);
        double area = std::min<double>(r.width * ppu + 3, width) * std::min<double>(r.height * ppu + 3, height);
        work += area * static_cast<double>(shape.points.size() + 1);
    }
    if (!(work <= maximumWork)) {
        std::ostringstream why;
        why << "the sprite is too costly to draw (" << work << " texel tests, at most " << maximumWork
            << "); use fewer points or a lower 'pixelsPerUnit'";
        throw std::runtime_error(why.str());
    }

    std::vector<Premultiplied> canvas(static_cast<size_t>(width) * height);
    auto worldX = [&](int column) { return bounds.xMin() + (column + 0.5f) / ppu; };
    auto worldY = [&](int row) { return bounds.yMin() + height / ppu - (row + 0.5f) / ppu; };
    for (const Shape& shape : shapes) {
        Rect r = shapeBounds(shape);
        // Clamped into the picture before the cast, so far-off shapes stay defined.
        auto toTexel = [](float v, int last) { return std::isnan(v) ? 0 : static_cast<int>(std::clamp(v, -1.0f, last + 1.0f)); };
        int x0 = std::max(0, toTexel(std::floor((r.xMin() - bounds.xMin()) * ppu), width) - 1);
        int x1 = std::min(width - 1, toTexel(std::ceil((r.xMax() - bounds.xMin()) * ppu), width) + 1);
        float top = bounds.yMin() + height / ppu;
        int y0 = std::max(0, toTexel(std::floor((top - r.yMax()) * ppu), height) - 1);
        int y1 = std::min(height - 1, toTexel(std::ceil((top - r.yMin()) * ppu), height) + 1);
        for (int row = y0; row <= y1; ++row) {
            for (int column = x0; column <= x1; ++column) {
                float d = distance(shape, {worldX(column), worldY(row)}) * ppu;  // in texels
                Premultiplied& texel = canvas[static_cast<size_t>(row) * width + column];
                if (shape.hasFill) {
                    float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
                    if (coverage > 0) texel.over(shape.fill, coverage);
                }
                if (shape.hasOutline) {
                    float band = std::fabs(d) - shape.outlineWidth * ppu * 0.5f;
                    float coverage = std::clamp(0.5f - band, 0.0f, 1.0f);
                    if (coverage > 0) texel.over(shape.outline, coverage);
                }
            }
        }
    }

    art.texels = std::make_shared<Texture2D>(width, height);
    auto& texels = art.texels->texels();
    for (size_t i = 0; i < canvas.size(); ++i) {
        const Premultiplied& p = canvas[i];
        if (p.a <= 0) continue;
        texels[i] = Color32::from({p.r / p.a, p.g / p.a, p.b / p.a, p.a});
    }
    art.pivot = {-bounds.xMin() * ppu / width, -bounds.yMin() * ppu / height};
    return art;
}
