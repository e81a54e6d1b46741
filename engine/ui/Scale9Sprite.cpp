/*
 * Draws an image as a 4x4 grid of points whose outer cells keep the image's borders while the
 * inner ones stretch. setImage() fixes the texture, its rectangle and the insets; sliceGrid()
 * turns these and the content size into positions and texture coordinates. draw() first tries
 * drawPlate(), which copies a picture of the whole grid composed by composePlate(), and draws the
 * nine slices itself when no plate can be used. Placeholder textures bypass both and are drawn as
 * one quad.
 */
#include "engine/ui/Scale9Sprite.h"

#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Resources.h"

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <unordered_map>

namespace engine {
namespace {

constexpr const char* kInsetsTable = "res/nine_slice.json";

// The insets table of the current resource root, read once per root.
const std::unordered_map<std::string, NineInsets>& insetsTable() {
    // These statics outlive the call, so the file is read again when the root changes, not on each
    // lookup. The flag is separate from the path because a path alone could not tell "not read
    // yet" from a root whose string is empty.
    static std::string loadedFor;
    static bool loaded = false;
    static std::unordered_map<std::string, NineInsets> table;
    auto& res = Resources::instance();
    std::string root = res.root().string();
    if (loaded && root == loadedFor) return table;
    // Marked before the read, so a missing or broken file is not tried again for the same root.
    loaded = true;
    loadedFor = root;
    table.clear();
    auto file = res.resolve(kInsetsTable);
    // No file gives an empty table, and each image then gets thirds without a log line.
    if (!file) return table;
    try {
        std::ifstream in(*file);
        auto doc = nlohmann::json::parse(in);
        if (!doc.is_object()) throw std::runtime_error("not an object");
        for (auto& [key, v] : doc.items()) {
            bool ok = v.is_array() && v.size() == 4;
            // The flag in the loop condition stops at the first bad value, and also keeps v[i]
            // from being touched when the entry is not an array of four.
            for (size_t i = 0; ok && i < 4; ++i) ok = v[i].is_number() && v[i].get<double>() >= 0;
            if (!ok) {
                log("engine: nine-slice insets of ", key, " are not four non-negative numbers; thirds used");
                continue;
            }
            table[key] = NineInsets{v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
        }
    } catch (const std::exception& e) {
        log("engine: ", kInsetsTable, " unreadable (", e.what(), "); thirds used for every image");
        table.clear();
    }
    return table;
}

// The drawn widths of the two fixed borders and the middle for a target length:
// corners keep their size while they fit, and shrink in proportion when they do not.
void splitLength(float target, float first, float last, float out[3]) {
    float fixed = first + last;
    // With borders 20 and 40, a target of 100 gives 20, 40 and a middle of 40. A target of 30
    // gives k = 0.5, so the borders become 10 and 20 and the middle vanishes. The second test
    // keeps the division away from zero.
    if (fixed > target && fixed > 0) {
        float k = target / fixed;
        out[0] = first * k;
        out[2] = last * k;
        out[1] = 0;
    } else {
        out[0] = first;
        out[2] = last;
        out[1] = target - fixed;
    }
}

}  // namespace

Scale9Sprite::Scale9Sprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

std::shared_ptr<Scale9Sprite> Scale9Sprite::create(const std::string& name, Size size, TextureSource source) {
    auto s = std::make_shared<Scale9Sprite>();
    auto& res = Resources::instance();
    if (source == TextureSource::Frame) {
        SpriteFrame f = res.spriteFrame(name);
        s->setImage(f.texture, f.rect, name);
    } else {
        TexturePtr t = res.texture(name);
        s->setImage(t, Rect(0, 0, float(t->width()), float(t->height())), name);
    }
    // setImage() has already set the image's own size, so the requested one must come after it.
    // One positive side is enough for the whole size to be applied.
    if (size.width > 0 || size.height > 0) s->setContentSize(size);
    return s;
}

std::shared_ptr<Scale9Sprite> Scale9Sprite::createWithTexture(TexturePtr texture, Rect rect, Size size,
                                                              const std::string& name) {
    auto s = std::make_shared<Scale9Sprite>();
    s->setImage(std::move(texture), rect, name);
    if (size.width > 0 || size.height > 0) s->setContentSize(size);
    return s;
}

void Scale9Sprite::setImage(TexturePtr texture, Rect rect, const std::string& name) {
    texture_ = std::move(texture);
    // The rectangle is cut to the texture, so the texture coordinates derived from it stay within
    // 0..1.
    rect_ = texture_ ? rect.intersection(Rect(0, 0, float(texture_->width()), float(texture_->height()))) : Rect();
    if (rect_.empty()) rect_.size = Size(0, 0);
    name_ = name;
    // The insets are checked against the cut rectangle, so rect_ must be settled first.
    insets_ = insetsFor(name, rect_.size);
    setContentSize(rect_.size);
}

NineInsets Scale9Sprite::insetsFor(const std::string& name, Size imageSize) {
    const auto& table = insetsTable();
    if (auto it = table.find(name); it != table.end()) {
        const NineInsets& n = it->second;
        // Opposite borders may meet but not overlap in the image; otherwise some texels would be
        // sampled by two slices. A 90x60 image without a fitting entry gets 30, 20, 30, 20.
        if (n.left + n.right <= imageSize.width && n.top + n.bottom <= imageSize.height) return n;
        log("engine: nine-slice insets of ", name, " do not fit its ", imageSize.width, "x", imageSize.height,
            " image; thirds used");
    }
    return NineInsets{imageSize.width / 3, imageSize.height / 3, imageSize.width / 3, imageSize.height / 3};
}

void Scale9Sprite::draw(Renderer& renderer, const Affine& world, const DrawState& state) {
    if (!texture_ || rect_.empty()) return;
    Size s = getContentSize();
    if (s.width <= 0 || s.height <= 0) return;
    float alpha = std::round(state.opacity * 255.0f);
    if (alpha <= 0) return;
    const Texture* tex = texture_.get();
    TexturePtr grey;
    if (texture_->isPlaceholder()) {
        Size want(std::max(1.0f, std::round(s.width)), std::max(1.0f, std::round(s.height)));
        // The placeholder is remade when the rounded size changes, not each frame. At least one
        // pixel a side is asked for, even for a size such as 0.3.
        if (!sizedPlaceholder_ || sizedPlaceholder_->size() != want)
            sizedPlaceholder_ = Resources::instance().makePlaceholder(name_, want);
        tex = sizedPlaceholder_.get();
        if (gray_ && (grey = sizedPlaceholder_->greyCopy())) tex = grey.get();
        Color4B color(state.color, uint8_t(std::min(alpha, 255.0f)));
        const Vec2 corners[4] = {world.apply({0, 0}), world.apply({s.width, 0}), world.apply({s.width, s.height}),
                                 world.apply({0, s.height})};
        renderer.drawQuad(tex, corners, color, 0, 0, 1, 1);
        return;
    }
    Color4B color(state.color, uint8_t(std::min(alpha, 255.0f)));
    // A false result from drawPlate() means nothing was drawn, and the slices below take over.
    if (cachesPlate_ && renderer.drawsCachedPlates() && drawPlate(renderer, world, color)) return;
    // Dropping the plate keeps cachedPlate() null while slices are drawn and releases this
    // sprite's hold on it.
    plate_.reset();
    if (gray_ && (grey = texture_->greyCopy())) tex = grey.get();

    float xs[4], ys[4], us[4], vs[4];
    sliceGrid(xs, ys, us, vs);
    // Neighbouring cells share their corner points, so 16 vertices serve nine cells. Two triangles
    // a cell make at most 54 indices.
    Vertex v[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) v[r * 4 + c] = Vertex{world.apply({xs[c], ys[r]}), color, {us[c], vs[r]}};
    int idx[54];
    int n = 0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // A cell without area is left out, such as the middle column once the borders have
            // shrunk to fill the width.
            if (xs[c + 1] <= xs[c] || ys[r + 1] <= ys[r]) continue;
            // The corners of the cell, with a at the lower left and e diagonally opposite. The
            // centre cell has a = 5, b = 6, d = 9, e = 10, giving triangles 5, 6, 10 and 5, 10, 9.
            int a = r * 4 + c, b = a + 1, d = a + 4, e = d + 1;
            const int quad[6] = {a, b, e, a, e, d};
            for (int q : quad) idx[n++] = q;
        }
    if (n > 0) renderer.drawTriangles(tex, v, 16, idx, n);
}

void Scale9Sprite::sliceGrid(float xs[4], float ys[4], float us[4], float vs[4]) const {
    Size s = getContentSize();
    float cols[3], rows[3];
    splitLength(s.width, insets_.left, insets_.right, cols);
    splitLength(s.height, insets_.bottom, insets_.top, rows);  // y grows upwards: bottom first
    // The last edge is the size itself, not the sum of the three parts, so rounding in the sum
    // cannot leave the sprite short.
    xs[0] = 0, xs[1] = cols[0], xs[2] = cols[0] + cols[1], xs[3] = s.width;
    ys[0] = 0, ys[1] = rows[0], ys[2] = rows[0] + rows[1], ys[3] = s.height;
    float tw = float(texture_->width()), th = float(texture_->height());
    // The full insets are used even when splitLength() has shrunk the borders, so corner art is
    // scaled down, not cropped. An image 90 wide at the left of a texture 180 wide, with borders
    // of 30, gets u 0, 1/6, 1/3 and 1/2.
    us[0] = rect_.minX() / tw, us[1] = (rect_.minX() + insets_.left) / tw;
    us[2] = (rect_.maxX() - insets_.right) / tw, us[3] = rect_.maxX() / tw;
    // Texture rows run top down, so the canvas's bottom row samples the image's last rows.
    vs[0] = rect_.maxY() / th, vs[1] = (rect_.maxY() - insets_.bottom) / th;
    vs[2] = (rect_.minY() + insets_.top) / th, vs[3] = rect_.minY() / th;
}

// Returns true when the sprite needs no more drawing this frame and false when draw() has to fall
// back to the slices.
bool Scale9Sprite::drawPlate(Renderer& renderer, const Affine& world, Color4B color) {
    const Viewport& vp = renderer.viewport();
    Size s = getContentSize();
    // Content points to backend pixels along each of the sprite's own axes.
    float kx = std::hypot(world.a, world.b) * vp.scaleX, ky = std::hypot(world.c, world.d) * vp.scaleY;
    // An upright, unmirrored sprite lands on whole pixels, so its plate is copied 1:1;
    // a turned or mirrored one copies its plate turned (still one copy, not nine).
    bool upright = world.b == 0 && world.c == 0 && world.a > 0 && world.d > 0;
    int px0 = 0, py0 = 0, width, height;
    if (upright) {
        // Both edges are rounded and the length is their difference, so sprites that meet at an
        // edge round it to the same pixel. Edges at 10.4 and 20.6 become 10 and 21, a width of 11;
        // rounding the length of 10.2 by itself would give 10.
        px0 = int(std::lround(vp.offsetX + world.tx * vp.scaleX));
        py0 = int(std::lround(vp.offsetY + world.ty * vp.scaleY));
        width = int(std::lround(vp.offsetX + (world.tx + world.a * s.width) * vp.scaleX)) - px0;
        height = int(std::lround(vp.offsetY + (world.ty + world.d * s.height) * vp.scaleY)) - py0;
    } else {
        width = int(std::lround(s.width * kx));
        height = int(std::lround(s.height * ky));
    }
    // This counts as done: falling back to the slices would gain nothing.
    if (width <= 0 || height <= 0) return true;  // covers no pixel
    // A plate past any screen (a runaway layout) is not worth its memory.
    constexpr int kMaxSide = 4096;
    if (width > kMaxSide || height > kMaxSide || !std::isfinite(kx) || !std::isfinite(ky)) return false;

    // The key holds what decides the plate's pixels: the source and its generation, the rectangle,
    // insets, size, scale and filter. Tint, opacity and grey are left out because they are applied
    // when the plate is copied. Anything new that changes what composePlate() produces has to be
    // added here, or sprites would share a plate that does not match.
    Resources::PlateKey key;
    key.texture = texture_->serial();
    key.generation = texture_->generation();
    key.rect[0] = int(rect_.origin.x), key.rect[1] = int(rect_.origin.y);
    key.rect[2] = int(rect_.size.width), key.rect[3] = int(rect_.size.height);
    key.insets[0] = insets_.left, key.insets[1] = insets_.top, key.insets[2] = insets_.right;
    key.insets[3] = insets_.bottom;
    key.width = width, key.height = height;
    key.scaleX = kx, key.scaleY = ky;
    key.smooth = renderer.smoothScaling();
    // While the key stays the same the sprite uses the plate it already holds and does not ask the
    // resource cache.
    if (!plate_ || !(key == plateKey_)) {
        plate_ = Resources::instance().plate(
            key, [&] { return composePlate(width, height, key.scaleX, key.scaleY, key.smooth); });
        plateKey_ = key;
        // Composing failed, so the slices are drawn; plate_ stays null and the next frame asks
        // again.
        if (!plate_) return false;
    }
    const Texture* tex = plate_.get();
    TexturePtr grey;
    // The grey copy is made from the composed plate, so switching the look does not compose the
    // slices again.
    if (gray_ && (grey = plate_->greyCopy())) tex = grey.get();
    if (upright) {
        // The plate's whole-pixel rectangle back in canvas points.
        auto cx = [&](int px) { return (float(px) - vp.offsetX) / vp.scaleX; };
        // Undoes the viewport mapping used for px0 and py0, so the quad lands exactly on the
        // rounded pixels and not on the sprite's fractional edges.
        auto cy = [&](int py) { return (float(py) - vp.offsetY) / vp.scaleY; };
        const Vec2 corners[4] = {{cx(px0), cy(py0)}, {cx(px0 + width), cy(py0)}, {cx(px0 + width), cy(py0 + height)},
                                 {cx(px0), cy(py0 + height)}};
        renderer.drawQuad(tex, corners, color, 0, 0, 1, 1);
    } else {
        // A turned or mirrored plate uses the true corners, and the world transform carries the
        // rotation.
        const Vec2 corners[4] = {world.apply({0, 0}), world.apply({s.width, 0}), world.apply({s.width, s.height}),
                                 world.apply({0, s.height})};
        renderer.drawQuad(tex, corners, color, 0, 0, 1, 1);
    }
    return true;
}

TexturePtr Scale9Sprite::composePlate(int width, int height, float scaleX, float scaleY, bool smooth) const {
    SDL_Surface* source = texture_->surface();
    // Without pixels in memory there is nothing to copy from; null makes drawPlate() return false.
    if (!source) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) return nullptr;
    // The same SDL code that would stretch the slices on screen fills the plate, so the
    // plate has the pixels the nine copies would have had.
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(out);
    SDL_Texture* t = r ? SDL_CreateTextureFromSurface(r, source) : nullptr;
    // Covers a failed renderer as well as a failed texture, since t is null in both cases. What
    // was made so far is released here, and the surface too, because no Texture has taken it yet.
    if (!t) {
        log("engine: cannot compose the nine-slice plate of ", name_, ": ", SDL_GetError());
        if (r) SDL_DestroyRenderer(r);
        SDL_FreeSurface(out);
        return nullptr;
    }
    // Copied, not blended: the slices do not overlap and the plate keeps their alpha.
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    // Scaling matches the renderer's setting, which is part of the key, so smooth and sharp plates
    // are kept apart.
    SDL_SetTextureScaleMode(t, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    float xs[4], ys[4], us[4], vs[4];
    sliceGrid(xs, ys, us, vs);
    SDL_Vertex v[16];
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c) {
            // The outer edges are pinned to the whole-pixel size, while inner edges are scaled and
            // may fall between pixels. If the scaled width is 100.4 and the plate 100, the last
            // column still ends exactly at 100.
            float px = c == 3 ? float(width) : xs[c] * scaleX;
            float py = row == 3 ? 0.0f : float(height) - ys[row] * scaleY;  // pixels run top down
            // White vertices leave the image's colours as they are; the tint comes when the plate
            // is drawn.
            v[row * 4 + c] = SDL_Vertex{{px, py}, {255, 255, 255, 255}, {us[c], vs[row]}};
        }
    int idx[54];
    int n = 0;
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 3; ++c) {
            // The same cells are skipped and the same corner order is used as in draw(), so a
            // change to one grid needs the same change in the other.
            if (xs[c + 1] <= xs[c] || ys[row + 1] <= ys[row]) continue;
            int a = row * 4 + c, b = a + 1, d = a + 4, e = d + 1;
            const int quad[6] = {a, b, e, a, e, d};
            for (int q : quad) idx[n++] = q;
        }
    if (n > 0) SDL_RenderGeometry(r, t, v, 16, idx, n);
    // SDL may queue geometry, so it is flushed into the surface before the texture and renderer it
    // depends on are destroyed.
    SDL_RenderFlush(r);
    SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    // The surface outlives the software renderer and is handed to the new Texture, so it is not
    // freed here.
    return std::make_shared<Texture>(out, name_ + "#plate");
}

}  // namespace engine
