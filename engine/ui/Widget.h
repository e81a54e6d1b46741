// What every touchable widget shares: the touch phases reported to owners, where a
// widget's images come from, and the rules for taking a touch (shown, enabled, the
// point on the widget and inside every clipping ancestor). Widgets live in namespace
// `engine` beside the nodes they are made of; each is a Node and draws its own images
// without making them children, so screens may add and strip badges freely.
#pragma once

#include "engine/Geometry.h"
#include "engine/Touch.h"

#include <memory>
#include <string>

namespace engine {

class Node;
class Sprite;

// What a widget reports to its owner about one touch. Ended means the touch ended on
// the widget; Cancelled that it ended elsewhere or was taken away (a scroll view
// turned it into a drag).
enum class TouchPhase { Began, Moved, Ended, Cancelled };

// Whether an image name is a file or a frame of a loaded atlas.
enum class TextureSource { File, Frame };

// The canvas point lies on the node's own rectangle (in its space, so scale and
// rotation count) and inside every clipping ancestor.
bool widgetHit(const Node& node, Vec2 canvas);

// Registers `listener` on `node` with scene-graph priority unless it is already live.
// Widgets call this when they enter: a cleanup (removal for good) drops listeners, and
// a widget put back on screen afterwards must listen again.
void attachWidgetListener(const TouchListenerPtr& listener, Node* node);

// A sprite of an image file or atlas frame; null for an empty name.
std::shared_ptr<Sprite> makeWidgetImage(const std::string& name, TextureSource source);

}  // namespace engine
