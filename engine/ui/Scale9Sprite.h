// A nine-slice sprite: an image (file or atlas frame) stretched to any size with its
// four corners drawn at their own size, the edges stretched one way and the middle
// both ways. The insets come from res/nine_slice.json when the image is listed there
// ({"<image path or frame name>": [left, top, right, bottom]} in image pixels) and are
// thirds of the image otherwise. A target smaller than two corners shrinks the corners
// in proportion rather than overlapping them. The grey look is the sprite's own.
//
// On a backend that draws pixels the nine slices are composed once into a plate at the
// size the sprite covers on screen (shared through the resource cache by every sprite
// drawing the same image at the same size) and each frame copies that plate whole:
// stretching nine slices a frame is most of what a screen of panels and rows costs.
// Tint, opacity and grey apply to the plate as they did to the slices.
#pragma once

#include "engine/Node.h"
#include "engine/Resources.h"
#include "engine/Texture.h"
#include "engine/ui/Widget.h"

#include <memory>
#include <string>

namespace engine {

// Borders of the unstretched corners, in image pixels.
struct NineInsets {
    float left = 0, top = 0, right = 0, bottom = 0;
    constexpr bool operator==(const NineInsets&) const = default;
};

class Scale9Sprite : public Node {
public:
    // The image at `size`; a zero size keeps the image's own size.
    static std::shared_ptr<Scale9Sprite> create(const std::string& name, Size size = Size(),
                                                TextureSource source = TextureSource::File);
    static std::shared_ptr<Scale9Sprite> createWithSpriteFrameName(const std::string& frameName, Size size = Size()) {
        return create(frameName, size, TextureSource::Frame);
    }
    // A texture rectangle the caller made (pixels, origin top left).
    static std::shared_ptr<Scale9Sprite> createWithTexture(TexturePtr texture, Rect rect, Size size,
                                                           const std::string& name);
    Scale9Sprite();
    const char* kindName() const override { return "Scale9Sprite"; }

    // The insets an image gets: its entry in res/nine_slice.json, else thirds.
    static NineInsets insetsFor(const std::string& name, Size imageSize);

    // The size it is stretched to (the content size).
    void setPreferredSize(Size size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }
    // The image's own size.
    Size getOriginalSize() const { return rect_.size; }
    void setInsets(NineInsets insets) { insets_ = insets; }
    const NineInsets& getInsets() const { return insets_; }
    const std::string& getResourceName() const { return name_; }
    const TexturePtr& getTexture() const { return texture_; }

    void setGray(bool on) { gray_ = on; }
    bool isGray() const { return gray_; }

    // Off: nine slices drawn every frame (what a plate must look like, for comparison).
    void setPlateCaching(bool on) { cachesPlate_ = on; }
    // The plate last drawn (null before the first draw, when caching is off or the
    // backend draws no pixels).
    const TexturePtr& cachedPlate() const { return plate_; }

    void draw(Renderer& renderer, const Affine& world, const DrawState& state) override;

private:
    void setImage(TexturePtr texture, Rect rect, const std::string& name);
    bool drawPlate(Renderer& renderer, const Affine& world, Color4B color);
    TexturePtr composePlate(int width, int height, float scaleX, float scaleY, bool smooth) const;
    // The nine slices' corners in content points (x and y, bottom up) and texture uv.
    void sliceGrid(float xs[4], float ys[4], float us[4], float vs[4]) const;

    TexturePtr texture_;
    // Missing art: a placeholder made at the drawn size, so its frame and name stay
    // legible instead of being stretched through the nine slices.
    TexturePtr sizedPlaceholder_;
    Rect rect_;
    std::string name_;
    NineInsets insets_;
    bool gray_ = false;
    bool cachesPlate_ = true;
    TexturePtr plate_;
    Resources::PlateKey plateKey_;
};

using Scale9SpritePtr = std::shared_ptr<Scale9Sprite>;

}  // namespace engine
