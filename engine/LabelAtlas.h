// A number drawn from a bitmap digit sheet: a grid of equal glyph cells, the first
// cell holding `startChar` and the next ones the characters after it, row by row.
// Used for levels, VIP levels and battle numbers. A missing sheet does not leave the
// number blank: the characters are drawn with the default TTF font instead, fitted
// to the glyph height. Characters the sheet does not hold leave their cell empty.
#pragma once

#include "engine/Node.h"
#include "engine/Texture.h"

#include <memory>
#include <string>

namespace engine {

class Label;

class LabelAtlas : public Node {
public:
    static std::shared_ptr<LabelAtlas> create(const std::string& text, const std::string& sheetFile, int glyphWidth,
                                              int glyphHeight, char startChar);
    LabelAtlas(const std::string& sheetFile, int glyphWidth, int glyphHeight, char startChar);
    ~LabelAtlas() override;
    const char* kindName() const override { return "LabelAtlas"; }
    std::optional<std::string> readableText() const override { return text_; }

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // True when the sheet image was missing and the TTF font draws the characters.
    bool usesFontFallback() const { return fallback_ != nullptr; }

    void draw(Renderer& renderer, const Affine& world, const DrawState& state) override;

private:
    void layout();

    std::string text_;
    TexturePtr sheet_;
    int glyphW_, glyphH_;
    unsigned char start_;
    std::shared_ptr<Label> fallback_;
};

using LabelAtlasPtr = std::shared_ptr<LabelAtlas>;

}  // namespace engine
