/*
 * Provides what widgets share: a hit test in the node's own space that also respects clipping
 * ancestors, listener registration that can be repeated, and image loading by source.
 */
#include "engine/ui/Widget.h"

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

#include <algorithm>

namespace engine {

bool widgetHit(const Node& node, Vec2 canvas) {
    Size s = node.getContentSize();
    Vec2 local = node.convertToNodeSpace(canvas);
    if (!Rect(0, 0, s.width, s.height).containsPoint(local)) return false;
    return node.isInsideClippingAncestors(canvas);
}

void attachWidgetListener(const TouchListenerPtr& listener, Node* node) {
    if (!listener || !node) return;
    // A listener marked removed must pass this check and register again, or a widget returning to
    // the screen would stay deaf.
    if (listener->node == node && !listener->removed) return;
    Director::instance().getTouchDispatcher().addListener(listener, node);
}

std::shared_ptr<Sprite> makeWidgetImage(const std::string& name, TextureSource source) {
    if (name.empty()) return nullptr;
    return source == TextureSource::Frame ? Sprite::createWithSpriteFrameName(name) : Sprite::create(name);
}

}  // namespace engine
