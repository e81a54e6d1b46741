// Scenes and layers: the roots a Director runs and the full-canvas containers screens
// are built on. A colour layer fills its rectangle; its fill alpha belongs to the fill
// alone and does not cascade to children (node opacity does).
#pragma once

#include "engine/Node.h"

namespace engine {

class Scene : public Node {
public:
    static std::shared_ptr<Scene> create();
    Scene();
    const char* kindName() const override { return "Scene"; }
};
using ScenePtr = std::shared_ptr<Scene>;

class Layer : public Node {
public:
    static std::shared_ptr<Layer> create();
    Layer();
    const char* kindName() const override { return "Layer"; }
};
using LayerPtr = std::shared_ptr<Layer>;

class LayerColor : public Layer {
public:
    static std::shared_ptr<LayerColor> create(Color4B fill);
    static std::shared_ptr<LayerColor> create(Color4B fill, float width, float height);
    explicit LayerColor(Color4B fill);
    const char* kindName() const override { return "LayerColor"; }
    Color4B getFill() const { return fill_; }
    void setFill(Color4B fill) { fill_ = fill; }
    void draw(Renderer& renderer, const Affine& world, const DrawState& state) override;

private:
    Color4B fill_;
};

}  // namespace engine
