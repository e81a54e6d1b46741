// A loading (progress) bar: an image shown from one edge up to a percentage of its
// width, the rest cut off rather than squeezed, so the fill keeps its look at any
// value. Left fills from the left edge to the right. Screens that instead scale a
// plain fill sprite across a trough use Sprite with a left anchor and setScaleX.
#pragma once

#include "engine/Node.h"
#include "engine/Texture.h"
#include "engine/ui/Widget.h"

#include <memory>
#include <string>

namespace engine {

class LoadingBar : public Node {
public:
    enum class Direction { Left, Right };  // the edge the fill starts from

    static std::shared_ptr<LoadingBar> create(const std::string& image, float percent = 0,
                                              TextureSource source = TextureSource::File);
    LoadingBar();
    const char* kindName() const override { return "LoadingBar"; }

    void loadTexture(const std::string& image, TextureSource source = TextureSource::File);
    // Clamped to 0..100.
    void setPercent(float percent);
    float getPercent() const { return percent_; }
    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }
    void setGray(bool on) { gray_ = on; }
    bool isGray() const { return gray_; }

    void draw(Renderer& renderer, const Affine& world, const DrawState& state) override;

private:
    TexturePtr texture_;
    Rect rect_;
    float percent_ = 0;
    Direction direction_ = Direction::Left;
    bool gray_ = false;
};

using LoadingBarPtr = std::shared_ptr<LoadingBar>;

}  // namespace engine
