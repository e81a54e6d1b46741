/*
 * Shows part of an image by cutting the drawn rectangle and the sampled texture range by the same
 * fraction, so the art is never squeezed by the percentage. loadTexture() picks the texture and
 * the rectangle within it, setPercent() keeps the fraction in range, and draw() combines both with
 * the fill direction.
 */
#include "engine/ui/LoadingBar.h"

#include "engine/Renderer.h"
#include "engine/Resources.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::shared_ptr<LoadingBar> LoadingBar::create(const std::string& image, float percent, TextureSource source) {
    auto b = std::make_shared<LoadingBar>();
    b->loadTexture(image, source);
    b->setPercent(percent);
    return b;
}

LoadingBar::LoadingBar() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

void LoadingBar::loadTexture(const std::string& image, TextureSource source) {
    auto& res = Resources::instance();
    if (source == TextureSource::Frame) {
        SpriteFrame f = res.spriteFrame(image);
        texture_ = f.texture;
        rect_ = f.rect;
    } else {
        texture_ = res.texture(image);
        rect_ = Rect(0, 0, float(texture_->width()), float(texture_->height()));
    }
    // Loading resets the size to the image's own, so a custom size has to be set after this call.
    setContentSize(rect_.size);
}

void LoadingBar::setPercent(float percent) {
    // NaN would otherwise slip through the clamp and draw garbage.
    percent_ = std::isnan(percent) ? 0 : std::clamp(percent, 0.0f, 100.0f);
}

void LoadingBar::draw(Renderer& renderer, const Affine& world, const DrawState& state) {
    if (!texture_ || rect_.empty() || percent_ <= 0) return;
    float alpha = std::round(state.opacity * 255.0f);
    if (alpha <= 0) return;
    const Texture* tex = texture_.get();
    TexturePtr grey;
    // Without a grey copy the bar falls back to the coloured texture.
    if (gray_ && (grey = texture_->greyCopy())) tex = grey.get();
    Size s = getContentSize();
    float f = percent_ / 100.0f;
    float x0 = 0, x1 = s.width * f;
    float tw = float(texture_->width()), th = float(texture_->height());
    float u0 = rect_.minX() / tw, u1 = (rect_.minX() + rect_.size.width * f) / tw;
    if (direction_ == Direction::Right) {
        x0 = s.width * (1 - f);
        x1 = s.width;
        // Filling from the right keeps the image's right end. A rectangle from x 10 to 110 in a
        // texture 200 wide, at 25% on a bar 80 wide, samples u 0.425 to 0.55 and draws x 60 to 80.
        u0 = (rect_.maxX() - rect_.size.width * f) / tw;
        u1 = rect_.maxX() / tw;
    }
    const Vec2 corners[4] = {world.apply({x0, 0}), world.apply({x1, 0}), world.apply({x1, s.height}),
                             world.apply({x0, s.height})};
    renderer.drawQuad(tex, corners, Color4B(state.color, uint8_t(std::min(alpha, 255.0f))), u0, rect_.minY() / th, u1,
                      rect_.maxY() / th);
}

}  // namespace engine
