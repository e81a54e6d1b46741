// CPU-side helpers over RGBA32 SDL surfaces, shared by text labels and generated
// placeholder images: straight-alpha "over" compositing, rectangle fills and text
// rendering through SDL_ttf into RGBA32. Nothing here touches a renderer.
#pragma once

#include "engine/Geometry.h"

#include <string>

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace engine {

// A new transparent RGBA32 surface, or null.
SDL_Surface* makeRgbaSurface(int width, int height);

// Composites `src` over `dst` at (x, y), both RGBA32 with straight alpha, clipped to `dst`.
void blendOver(SDL_Surface* dst, const SDL_Surface* src, int x, int y);

// Fills a rectangle of an RGBA32 surface (replacing what was there), clipped to it.
void fillRect(SDL_Surface* dst, int x, int y, int w, int h, Color4B color);

enum class TextAlign { Left, Center, Right };

// The text in one colour as a new RGBA32 surface; lines break at '\n' and, when
// `wrapWidth` > 0, at that many pixels. Null for empty text or when the font fails.
SDL_Surface* renderText(TTF_Font* font, const std::string& utf8, Color4B color, int wrapWidth, TextAlign align);

}  // namespace engine
