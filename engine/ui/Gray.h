// The grey look for whatever node a screen hands over: sprites, nine-slice sprites,
// buttons and bars draw from a cached grey copy of their own texture. It greys that
// node alone; its children keep their colours (a red price on a greyed hero stays red).
#pragma once

namespace engine {

class Node;

// False (and nothing changes) for a node that draws no texture of its own.
bool setNodeGray(Node& node, bool on = true);

}  // namespace engine
