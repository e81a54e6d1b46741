/*
 * Shows a rectangle of a texture as one quad. The ways of giving a sprite an image all end in
 * setTextureRect, which clamps the rectangle and makes the content size follow it. Drawing reads
 * the corners from the content size and the texture coordinates from the rectangle, so a later
 * change of content size stretches the picture.
 */
#include "engine/Sprite.h"

#include "engine/Renderer.h"

#include <cmath>

namespace engine {

std::shared_ptr<Sprite> Sprite::create() { return std::make_shared<Sprite>(); }

std::shared_ptr<Sprite> Sprite::create(const std::string& file) {
    auto s = std::make_shared<Sprite>();
    s->setTexture(file);
    return s;
}

std::shared_ptr<Sprite> Sprite::create(const std::string& file, const Rect& rect) {
    auto s = create(file);
    s->setTextureRect(rect);
    return s;
}

std::shared_ptr<Sprite> Sprite::createWithSpriteFrameName(const std::string& frameName) {
    auto s = std::make_shared<Sprite>();
    s->setSpriteFrame(frameName);
    return s;
}

std::shared_ptr<Sprite> Sprite::createWithSpriteFrame(const SpriteFrame& frame) {
    auto s = std::make_shared<Sprite>();
    s->setSpriteFrame(frame);
    return s;
}

std::shared_ptr<Sprite> Sprite::createWithTexture(TexturePtr texture) {
    auto s = std::make_shared<Sprite>();
    s->setTexture(std::move(texture));
    return s;
}

Sprite::Sprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

void Sprite::setTexture(const std::string& file) {
    setTexture(Resources::instance().texture(file));
    // Must follow the call above, which stores the texture's own name; the requested file name
    // replaces it.
    resourceName_ = file;
}

void Sprite::setTexture(TexturePtr texture) {
    texture_ = std::move(texture);
    resourceName_ = texture_ ? texture_->name() : std::string();
    setTextureRect(texture_ ? Rect(0, 0, float(texture_->width()), float(texture_->height())) : Rect());
}

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = texture_ ? rect.intersection(Rect(0, 0, float(texture_->width()), float(texture_->height()))) : Rect();
    // A rectangle wholly outside the texture, or no texture at all, leaves a zero content size.
    if (rect_.empty()) rect_.size = Size(0, 0);
    setContentSize(rect_.size);
}

void Sprite::setSpriteFrame(const std::string& frameName) { setSpriteFrame(Resources::instance().spriteFrame(frameName)); }

void Sprite::setSpriteFrame(const SpriteFrame& frame) {
    // The texture has to be set before the rectangle, which is clamped against its size.
    texture_ = frame.texture;
    setTextureRect(frame.rect);
    resourceName_ = frame.name;
}

void Sprite::draw(Renderer& renderer, const Affine& world, const DrawState& state) {
    if (!texture_ || rect_.empty() || texture_->width() <= 0 || texture_->height() <= 0) return;
    // Rounding comes before the test, so an opacity of 0.001 (0.255 of a level) skips the quad.
    float alpha = std::round(state.opacity * 255.0f);
    if (alpha <= 0) return;
    const Texture* tex = texture_.get();
    // Holds a reference to the grey copy until the quad is submitted; without a copy the coloured
    // texture is drawn.
    TexturePtr grey;
    if (gray_) {
        grey = texture_->greyCopy();
        if (grey) tex = grey.get();
    }
    Size s = getContentSize();
    const Vec2 corners[4] = {world.apply({0, 0}), world.apply({s.width, 0}), world.apply({s.width, s.height}),
                             world.apply({0, s.height})};
    float tw = float(texture_->width()), th = float(texture_->height());
    // Pixels become fractions of the sheet: x 32 and width 64 on a 256-pixel sheet give 0.125 to
    // 0.375. Flips swap these ends only, so the corners stay put.
    float u0 = rect_.minX() / tw, u1 = rect_.maxX() / tw;
    float v0 = rect_.minY() / th, v1 = rect_.maxY() / th;
    if (flipX_) std::swap(u0, u1);
    if (flipY_) std::swap(v0, v1);
    renderer.drawQuad(tex, corners, Color4B(state.color, uint8_t(std::min(alpha, 255.0f))), u0, v0, u1, v1);
}

}  // namespace engine
