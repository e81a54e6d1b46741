/*
 * Text and style are composed on the CPU into one texture, which is then drawn as a single quad. A
 * setter that changes something calls render() at once, and that rebuilds the texture, content
 * size, text position and ink bounds together, so they agree with each other. draw() only reads
 * these results, so moving, fading or tinting the label costs no new text rendering, while
 * changing several properties renders once for each.
 */
#include "engine/Label.h"

#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Resources.h"
#include "engine/backend/SurfaceOps.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>

namespace engine {

// Fields are filled directly, not through the setters, so a new label renders once. The font size
// is stored as given; render() brings it into range.
std::shared_ptr<Label> Label::create(const std::string& text, const std::string& fontFile, float fontSize) {
    auto l = std::make_shared<Label>();
    l->text_ = text;
    l->fontFile_ = fontFile.empty() ? kDefaultFontFile : fontFile;
    l->fontSize_ = fontSize;
    l->render();
    return l;
}

Label::Label() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

void Label::setString(const std::string& utf8) {
    if (utf8 == text_) return;
    text_ = utf8;
    render();
}

void Label::setFontFile(const std::string& file) {
    // The default is put in before the comparison, so an empty name on a label already using the
    // default font does not render again.
    std::string f = file.empty() ? kDefaultFontFile : file;
    if (f == fontFile_) return;
    fontFile_ = f;
    render();
}

void Label::setFontSize(float size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    render();
}

void Label::setTextColor(Color4B color) {
    if (color == textColor_) return;
    textColor_ = color;
    render();
}

void Label::enableOutline(Color4B color, int size) {
    // Clamped before the comparison, so asking for 100 when 64 is already set counts as no change.
    size = std::clamp(size, 0, 64);
    if (size == outlineSize_ && color == outlineColor_) return;
    outlineSize_ = size;
    outlineColor_ = color;
    render();
}

void Label::disableOutline() {
    if (outlineSize_ == 0) return;
    outlineSize_ = 0;
    render();
}

void Label::enableShadow(Color4B color, Vec2 offset) {
    // The flag is tested too: after disableShadow() the old colour and offset remain, and asking
    // for the same ones must still bring the shadow back.
    if (shadow_ && color == shadowColor_ && offset == shadowOffset_) return;
    shadow_ = true;
    shadowColor_ = color;
    shadowOffset_ = offset;
    render();
}

void Label::disableShadow() {
    if (!shadow_) return;
    shadow_ = false;
    render();
}

void Label::setHorizontalAlignment(TextHAlignment align) {
    if (align == align_) return;
    align_ = align;
    render();
}

void Label::setDimensions(float width, float height) {
    // Zero on an axis means that the text sets the size there; negative values count as zero.
    Size d(std::max(0.0f, width), std::max(0.0f, height));
    if (d == dimensions_) return;
    dimensions_ = d;
    render();
}

void Label::render() {
    ++renders_;
    // Dropped first, so empty text or a failed rendering leaves no texture and draw() shows
    // nothing, not the previous text.
    texture_.reset();
    SDL_Surface* composed = nullptr;
    auto& res = Resources::instance();
    int px = std::clamp(int(std::lround(fontSize_)), 1, 512);
    TextAlign align = align_ == TextHAlignment::Center  ? TextAlign::Center
                      : align_ == TextHAlignment::Right ? TextAlign::Right
                                                        : TextAlign::Left;
    int wrap = dimensions_.width > 0 ? int(dimensions_.width) : 0;
    int o = outlineSize_;

    // The glyph body over its outline (the outline font draws each glyph `o` pixels larger all round).
    auto shape = [&](Color4B body, Color4B edge) -> SDL_Surface* {
        // The body wraps narrower to leave room for the outline on both sides: width 200 with
        // outline 3 gives 194. It stays at least 1, because 0 stands for no wrap width.
        SDL_Surface* inner = renderText(res.font(fontFile_, px, 0), text_, body, wrap > 0 ? std::max(1, wrap - 2 * o) : 0,
                                        align);
        if (!inner || o == 0) return inner;
        SDL_Surface* outer = renderText(res.font(fontFile_, px, o), text_, edge, wrap, align);
        // If the outline cannot be made, the plain body is still shown.
        if (!outer) return inner;
        SDL_Surface* both = makeRgbaSurface(std::max(outer->w, inner->w + 2 * o), std::max(outer->h, inner->h + 2 * o));
        if (both) {
            blendOver(both, outer, 0, 0);
            blendOver(both, inner, o, o);
        }
        // Both parts are freed here even when the canvas could not be made; the caller owns
        // whatever surface shape returns.
        SDL_FreeSurface(inner);
        SDL_FreeSurface(outer);
        return both;
    };

    if (!text_.empty()) composed = shape(textColor_, outlineColor_);
    if (composed && shadow_) {
        // Surface rows run downwards, so y changes sign: offset (2, -3) gives dx 2, dy 3. The
        // canvas grows by that much, with the shadow at (2, 3) and the text at (0, 0). For a
        // negative dx or dy the text is shifted instead, so neither gets a negative position.
        int dx = int(std::lround(shadowOffset_.x)), dy = int(std::lround(-shadowOffset_.y));
        // One colour for body and edge makes the shadow a flat silhouette that includes the
        // outline.
        SDL_Surface* shade = shape(shadowColor_, shadowColor_);
        SDL_Surface* both = shade ? makeRgbaSurface(composed->w + std::abs(dx), composed->h + std::abs(dy)) : nullptr;
        if (both) {
            blendOver(both, shade, std::max(0, dx), std::max(0, dy));
            blendOver(both, composed, std::max(0, -dx), std::max(0, -dy));
            SDL_FreeSurface(composed);
            composed = both;
        }
        // Without a canvas for both, composed is untouched and the label appears without its
        // shadow.
        if (shade) SDL_FreeSurface(shade);
    }

    Size tex;
    if (composed) {
        // A label's text may be anything a server sent; the texture's name ends up in
        // log lines (a texture the renderer cannot take), so it holds the log's form.
        texture_ = std::make_shared<Texture>(composed, "label:" + peerText(text_));
        tex = texture_->size();
    }
    Size content(dimensions_.width > 0 ? dimensions_.width : tex.width,
                 dimensions_.height > 0 ? dimensions_.height : tex.height);
    // Lines keep to the top of the box; the block sits left, centred or right in it.
    float x = 0;
    if (align_ == TextHAlignment::Center) x = (content.width - tex.width) / 2;
    if (align_ == TextHAlignment::Right) x = content.width - tex.width;
    // A 30 high text in a 40 high box starts at y 10; a text taller than the box gets a negative y
    // and hangs out below.
    textOrigin_ = Vec2(std::round(x), content.height - tex.height);
    ink_ = Rect();
    if (texture_ && texture_->surface()) {
        // Measured once per render, so readers of the screen need not touch pixels.
        const SDL_Surface* s = texture_->surface();
        // The bounds start inside out; x1 still at -1 after the scan means no pixel counted, and
        // ink_ stays empty.
        int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
        for (int py = 0; py < s->h; ++py) {
            // Rows are stepped by pitch, in bytes, since SDL may pad them beyond the width.
            const auto* row = static_cast<const uint8_t*>(s->pixels) + py * s->pitch;
            for (int px = 0; px < s->w; ++px) {
                // Byte 3 is alpha; pixels fainter than 32 do not widen the bounds.
                if (row[px * 4 + 3] < 32) continue;
                x0 = std::min(x0, px), x1 = std::max(x1, px);
                y0 = std::min(y0, py), y1 = std::max(y1, py);
            }
        }
        // Surface rows run down from the top; the node's y runs up.
        if (x1 >= 0)
            ink_ = Rect(textOrigin_.x + float(x0), textOrigin_.y + float(s->h - 1 - y1), float(x1 - x0 + 1),
                        float(y1 - y0 + 1));
    }
    setContentSize(content);
}

void Label::draw(Renderer& renderer, const Affine& world, const DrawState& state) {
    if (!texture_) return;
    float alpha = std::round(state.opacity * 255.0f);
    if (alpha <= 0) return;
    Size s = texture_->size();
    Vec2 o = textOrigin_;
    const Vec2 corners[4] = {world.apply(o), world.apply({o.x + s.width, o.y}),
                             world.apply({o.x + s.width, o.y + s.height}), world.apply({o.x, o.y + s.height})};
    // Capped before the cast, as a byte cannot hold what an opacity above 1 would give.
    renderer.drawQuad(texture_.get(), corners, Color4B(state.color, uint8_t(std::min(alpha, 255.0f))), 0, 0, 1, 1);
}

}  // namespace engine
