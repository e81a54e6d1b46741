// A textured rectangle: an image file, a frame of an atlas or a texture the caller
// made. It draws its texture rectangle as one quad, so rotation, scale, flips, colour
// and opacity all combine. The grey look is a cached grey copy of its own texture; it
// greys this sprite only, never its children. Missing images and frames arrive as
// placeholders from Resources, so a sprite is always drawable.
#pragma once

#include "engine/Node.h"
#include "engine/Resources.h"
#include "engine/Texture.h"

#include <memory>
#include <string>

namespace engine {

class Sprite : public Node {
public:
    // An empty sprite (no texture, draws nothing until given one).
    static std::shared_ptr<Sprite> create();
    // The whole image file.
    static std::shared_ptr<Sprite> create(const std::string& file);
    // A rectangle of the image file (texture pixels, origin top left).
    static std::shared_ptr<Sprite> create(const std::string& file, const Rect& rect);
    // A frame of a loaded atlas (Resources::addSpriteFrames).
    static std::shared_ptr<Sprite> createWithSpriteFrameName(const std::string& frameName);
    static std::shared_ptr<Sprite> createWithSpriteFrame(const SpriteFrame& frame);
    static std::shared_ptr<Sprite> createWithTexture(TexturePtr texture);

    Sprite();
    const char* kindName() const override { return "Sprite"; }

    // The whole of a new image; the content size follows it.
    void setTexture(const std::string& file);
    void setTexture(TexturePtr texture);
    const TexturePtr& getTexture() const { return texture_; }
    // Which part of the texture is shown (clamped to the texture); sets the content size.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return rect_; }
    void setSpriteFrame(const std::string& frameName);
    void setSpriteFrame(const SpriteFrame& frame);
    // The name of the frame or file it shows.
    const std::string& getResourceName() const { return resourceName_; }

    void setFlippedX(bool on) { flipX_ = on; }
    void setFlippedY(bool on) { flipY_ = on; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    // Draws the grey copy of this sprite's own texture while on.
    void setGray(bool on) { gray_ = on; }
    bool isGray() const { return gray_; }

    void draw(Renderer& renderer, const Affine& world, const DrawState& state) override;

private:
    TexturePtr texture_;
    Rect rect_;
    std::string resourceName_;
    bool flipX_ = false;
    bool flipY_ = false;
    bool gray_ = false;
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace engine
