/*
 * Canvas-sized containers plus a layer that paints one flat rectangle. Scenes and layers take the
 * Director's window size when constructed, so a LayerColor starts full-canvas and the sized create
 * then replaces that size. Drawing combines the fill with the inherited tint and opacity, and
 * sends the transformed corners as one quad without a texture.
 */
#include "engine/Scene.h"

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace engine {

std::shared_ptr<Scene> Scene::create() { return std::make_shared<Scene>(); }
Scene::Scene() { setContentSize(Director::instance().getWinSize()); }

std::shared_ptr<Layer> Layer::create() { return std::make_shared<Layer>(); }
Layer::Layer() { setContentSize(Director::instance().getWinSize()); }

std::shared_ptr<LayerColor> LayerColor::create(Color4B fill) { return std::make_shared<LayerColor>(fill); }
std::shared_ptr<LayerColor> LayerColor::create(Color4B fill, float width, float height) {
    auto l = std::make_shared<LayerColor>(fill);
    l->setContentSize(Size(width, height));
    return l;
}
LayerColor::LayerColor(Color4B fill) : fill_(fill) {}

void LayerColor::draw(Renderer& renderer, const Affine& world, const DrawState& state) {
    Size s = getContentSize();
    if (s.width <= 0 || s.height <= 0) return;
    float a = fill_.a * state.opacity;
    if (a <= 0) return;
    // Tint multiplies each channel in integers, rounding down: fill 200 under tint 128 gives 25600
    // / 255 = 100.
    Color4B c(uint8_t(fill_.r * state.color.r / 255), uint8_t(fill_.g * state.color.g / 255),
              uint8_t(fill_.b * state.color.b / 255), uint8_t(a));
    Vec2 corners[4] = {world.apply({0, 0}), world.apply({s.width, 0}), world.apply({s.width, s.height}),
                       world.apply({0, s.height})};
    renderer.drawQuad(nullptr, corners, c, 0, 0, 1, 1);
}

}  // namespace engine
