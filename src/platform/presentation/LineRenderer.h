// A polyline drawn as one smooth triangle strip: joins follow the bisector
// of neighbouring segments, width and colour blend from start to end along
// the line's length. Points are world positions unless `useWorldSpace` is
// off, in which case they are in the object's own space.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/presentation/Renderer.h"

struct Geometry;

class LineRenderer : public Renderer {
public:
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::white();
    Color endColor = Color::white();
    bool useWorldSpace = true;
    int numCapVertices = 0;  // > 0 rounds both ends with that many steps
    // Kept up to date but not drawn, while something opaque covers it wholly.
    bool hidden = false;
    static constexpr int maxCapVertices = 90;

    int positionCount() const { return static_cast<int>(positions_.size()); }
    // Keeps the first points; new ones start at the origin.
    void setPositionCount(int count);
    void SetPosition(int index, Vector3 position);  // ignored outside 0..count-1
    Vector3 GetPosition(int index) const;
    // Sets the count to the list's size and takes every point.
    void SetPositions(const std::vector<Vector3>& positions);
    const std::vector<Vector3>& positions() const { return positions_; }

    void render(Painter& painter) override;

private:
    // The steps of a draw, in order.
    bool collectPoints(Painter& painter, std::vector<Vector2>& points) const;
    void jointOffsets(const std::vector<Vector2>& points, const std::vector<float>& fractions, float ppu,
                      std::vector<Vector2>& offsets) const;
    void buildStrip(const std::vector<Vector2>& points, const std::vector<Vector2>& offsets,
                    const std::vector<float>& fractions, Geometry& strip) const;
    void addCaps(const std::vector<Vector2>& points, const std::vector<Vector2>& offsets, Geometry& strip) const;

    std::vector<Vector3> positions_;
};
