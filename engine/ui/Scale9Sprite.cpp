#include "engine/ui/Scale9Sprite.h"

#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Resources.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <unordered_map>

namespace engine {
namespace {

constexpr const char* kInsetsTable = "res/nine_slice.json";

// The insets table of the current resource root, read once per root.
const std::unordered_map<std::string, NineInsets>& insetsTable() {
    static std::string loadedFor;
    static bool loaded = false;
    static std::unordered_map<std::string, NineInsets> table;
    auto& res = Resources::instance();
    std::string root = res.root().string();
    if (loaded && root == loadedFor) return table;
    loaded = true;
    loadedFor = root;
    table.clear();
    auto file = res.resolve(kInsetsTable);
    if (!file) return table;
    try {
        std::ifstream in(*file);
        auto doc = nlohmann::json::parse(in);
        if (!doc.is_object()) throw std::runtime_error("not an object");
        for (auto& [key, v] : doc.items()) {
            bool ok = v.is_array() && v.size() == 4;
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
    rect_ = texture_ ? rect.intersection(Rect(0, 0, float(texture_->width()), float(texture_->height()))) : Rect();
    if (rect_.empty()) rect_.size = Size(0, 0);
    name_ = name;
    insets_ = insetsFor(name, rect_.size);
    setContentSize(rect_.size);
}

NineInsets Scale9Sprite::insetsFor(const std::string& name, Size imageSize) {
    const auto& table = insetsTable();
    if (auto it = table.find(name); it != table.end()) {
        const NineInsets& n = it->second;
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
    if (gray_ && (grey = texture_->greyCopy())) tex = grey.get();

    float cols[3], rows[3];
    splitLength(s.width, insets_.left, insets_.right, cols);
    splitLength(s.height, insets_.bottom, insets_.top, rows);  // y grows upwards: bottom first
    const float xs[4] = {0, cols[0], cols[0] + cols[1], s.width};
    const float ys[4] = {0, rows[0], rows[0] + rows[1], s.height};
    float tw = float(texture_->width()), th = float(texture_->height());
    const float us[4] = {rect_.minX() / tw, (rect_.minX() + insets_.left) / tw, (rect_.maxX() - insets_.right) / tw,
                         rect_.maxX() / tw};
    // Texture rows run top down, so the canvas's bottom row samples the image's last rows.
    const float vs[4] = {rect_.maxY() / th, (rect_.maxY() - insets_.bottom) / th, (rect_.minY() + insets_.top) / th,
                         rect_.minY() / th};
    Color4B color(state.color, uint8_t(std::min(alpha, 255.0f)));
    Vertex v[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) v[r * 4 + c] = Vertex{world.apply({xs[c], ys[r]}), color, {us[c], vs[r]}};
    int idx[54];
    int n = 0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            if (xs[c + 1] <= xs[c] || ys[r + 1] <= ys[r]) continue;
            int a = r * 4 + c, b = a + 1, d = a + 4, e = d + 1;
            const int quad[6] = {a, b, e, a, e, d};
            for (int q : quad) idx[n++] = q;
        }
    if (n > 0) renderer.drawTriangles(tex, v, 16, idx, n);
}

}  // namespace engine
