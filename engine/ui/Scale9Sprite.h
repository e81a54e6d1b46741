// A nine-slice sprite: an image (file or atlas frame) stretched to any size with its
// four corners drawn at their own size, the edges stretched one way and the middle
// both ways. The insets come from res/nine_slice.json when the image is listed there
// ({"<image path or frame name>": [left, top, right, bottom]} in image pixels) and are
// thirds of the image otherwise. A target smaller than two corners shrinks the corners
// in proportion rather than overlapping them. The grey look is the sprite's own.
#pragma once

#include "engine/Node.h"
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

    void draw(Renderer& renderer, const Affine& world, const DrawState& state) override;

private:
    void setImage(TexturePtr texture, Rect rect, const std::string& name);

    TexturePtr texture_;
    // Missing art: a placeholder made at the drawn size, so its frame and name stay
    // legible instead of being stretched through the nine slices.
    TexturePtr sizedPlaceholder_;
    Rect rect_;
    std::string name_;
    NineInsets insets_;
    bool gray_ = false;
};

using Scale9SpritePtr = std::shared_ptr<Scale9Sprite>;

}  // namespace engine
