/*
 * Builds and trims a clip region, making a new rectangle list for each change and moving it into
 * place. Each step only shrinks, splits or drops existing rectangles, so they stay disjoint and
 * area() can simply add them up.
 */
#include "engine/backend/ClipRegion.h"

#include <algorithm>

namespace engine {

ClipRegion ClipRegion::full(int width, int height) {
    ClipRegion r;
    if (width > 0 && height > 0) r.rects_.push_back({0, 0, width, height});
    return r;
}

void ClipRegion::intersect(const PixelRect& c) {
    std::vector<PixelRect> out;
    out.reserve(rects_.size());
    for (const auto& a : rects_) {
        int x0 = std::max(a.x, c.x), y0 = std::max(a.y, c.y);
        int x1 = std::min(a.right(), c.right()), y1 = std::min(a.bottom(), c.bottom());
        // Rectangles that merely touch give x1 == x0 and are dropped, so no empty piece is stored.
        if (x1 > x0 && y1 > y0) out.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    rects_ = std::move(out);
}

void ClipRegion::subtract(const PixelRect& c) {
    // A zero-width cut inside `a` would pass overlaps() and split it for nothing.
    if (c.empty()) return;
    std::vector<PixelRect> out;
    out.reserve(rects_.size() + 3);
    for (const auto& a : rects_) {
        if (!a.overlaps(c)) {
            out.push_back(a);
            continue;
        }
        // Bands above and below the cut-out span the whole width of `a`; the band
        // beside it is split into a left and a right piece.
        int top = std::max(a.y, c.y), bottom = std::min(a.bottom(), c.bottom());
        // Cutting {2,3,4,5} from {0,0,10,10} leaves {0,0,10,3}, {0,8,10,2}, {0,3,2,5} and
        // {6,3,4,5}: 80 pixels.
        if (c.y > a.y) out.push_back({a.x, a.y, a.w, c.y - a.y});
        if (c.bottom() < a.bottom()) out.push_back({a.x, c.bottom(), a.w, a.bottom() - c.bottom()});
        if (c.x > a.x) out.push_back({a.x, top, c.x - a.x, bottom - top});
        if (c.right() < a.right()) out.push_back({c.right(), top, a.right() - c.right(), bottom - top});
    }
    rects_ = std::move(out);
}

long long ClipRegion::area() const {
    long long sum = 0;
    // Widened before multiplying, so the product cannot overflow int.
    for (const auto& r : rects_) sum += (long long)r.w * r.h;
    return sum;
}

}  // namespace engine
