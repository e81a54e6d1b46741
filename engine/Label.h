// A line or box of text in a TrueType font (SDL_ttf), UTF-8, Chinese included. The text
// is rendered once into a texture whenever the text or its look changes (never per
// frame), and the node's content size is the rendered size (or the box, when one is
// set). Outline and shadow are baked into the same texture; the node's colour and
// opacity tint the whole of it when drawn. A missing font file falls back to the
// system's CJK font (see Resources).
#pragma once

#include "engine/Node.h"
#include "engine/Texture.h"

#include <memory>
#include <string>

namespace engine {

enum class TextHAlignment { Left, Center, Right };

class Label : public Node {
public:
    // The font of labels made without one.
    static constexpr const char* kDefaultFontFile = "res/fonts/yuanti.ttf";

    static std::shared_ptr<Label> create(const std::string& text, const std::string& fontFile, float fontSize);
    Label();
    const char* kindName() const override { return "Label"; }
    std::optional<std::string> readableText() const override { return text_; }

    void setString(const std::string& utf8);
    const std::string& getString() const { return text_; }
    void setFontFile(const std::string& file);
    const std::string& getFontFile() const { return fontFile_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }

    // The colour the glyphs are rendered in (white by default); the node colour multiplies it.
    void setTextColor(Color4B color);
    Color4B getTextColor() const { return textColor_; }
    // An outline `size` pixels wide around every glyph.
    void enableOutline(Color4B color, int size = 1);
    void disableOutline();
    int getOutlineSize() const { return outlineSize_; }
    Color4B getOutlineColor() const { return outlineColor_; }
    // A copy of the text behind it, moved by `offset` canvas points (x right, y up).
    void enableShadow(Color4B color = Color4B(0, 0, 0, 255), Vec2 offset = Vec2(2, -2));
    void disableShadow();

    // Alignment of each line, and of the text in its box.
    void setHorizontalAlignment(TextHAlignment align);
    TextHAlignment getHorizontalAlignment() const { return align_; }
    // A box for the text: lines wrap at `width` (0: no wrapping); a `height` of 0 takes
    // the text's height. The content size becomes the box.
    void setDimensions(float width, float height);
    Size getDimensions() const { return dimensions_; }

    // The rendered text texture (null for empty text or without any font).
    const TexturePtr& getTexture() const { return texture_; }
    // Where the glyphs (outline and shadow included) are drawn, in the node's space: the
    // bounds of the texture's visible pixels, which may reach past the box of a text
    // too tall for its dimensions. Empty for empty text.
    Rect getInkRect() const { return ink_; }
    // How many times the text was rendered (re-rendering is the costly part).
    int renderCount() const { return renders_; }

    void draw(Renderer& renderer, const Affine& world, const DrawState& state) override;

private:
    void render();

    std::string text_;
    std::string fontFile_ = kDefaultFontFile;
    float fontSize_ = 20;
    Color4B textColor_ = Color4B(255, 255, 255, 255);
    int outlineSize_ = 0;
    Color4B outlineColor_ = Color4B(0, 0, 0, 255);
    bool shadow_ = false;
    Color4B shadowColor_ = Color4B(0, 0, 0, 255);
    Vec2 shadowOffset_;
    TextHAlignment align_ = TextHAlignment::Left;
    Size dimensions_;
    TexturePtr texture_;
    Vec2 textOrigin_;  // bottom-left of the texture in the node's space
    Rect ink_;
    int renders_ = 0;
};

using LabelPtr = std::shared_ptr<Label>;

}  // namespace engine
