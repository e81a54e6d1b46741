// The clip region of a backend in whole pixels: a list of disjoint rectangles that
// together cover what may be drawn. Nested clips intersect it; an inverted clip (a
// dark cover with a cut-out) subtracts its rectangle. Backends that can only clip to
// one rectangle at a time draw their geometry once per rectangle of the region.
#pragma once

#include <vector>

namespace engine {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    int right() const { return x + w; }
    int bottom() const { return y + h; }
    bool empty() const { return w <= 0 || h <= 0; }
    bool overlaps(const PixelRect& o) const {
        return x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
    }
    bool operator==(const PixelRect&) const = default;
};

class ClipRegion {
public:
    // The whole surface.
    static ClipRegion full(int width, int height);

    // Keeps only what lies inside `r`.
    void intersect(const PixelRect& r);
    // Removes `r` (the pieces left stay disjoint).
    void subtract(const PixelRect& r);

    const std::vector<PixelRect>& rects() const { return rects_; }
    bool empty() const { return rects_.empty(); }
    // Total covered pixels (the rectangles never overlap).
    long long area() const;

private:
    std::vector<PixelRect> rects_;
};

}  // namespace engine
