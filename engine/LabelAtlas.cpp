/*
 * Lays a string out as a row of equal cells and draws it from a grid image, or through an internal
 * label when that image is unavailable. The constructor makes this choice once, and layout() and
 * draw() then follow it by testing fallback_. Text changes pass through setString() to layout(),
 * which updates the content size and the label's text. Quads are rebuilt from text_ on each sheet
 * draw, so no glyph geometry is cached.
 */
#include "engine/LabelAtlas.h"

#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Resources.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::shared_ptr<LabelAtlas> LabelAtlas::create(const std::string& text, const std::string& sheetFile, int glyphWidth,
                                               int glyphHeight, char startChar) {
    auto l = std::make_shared<LabelAtlas>(sheetFile, glyphWidth, glyphHeight, startChar);
    l->setString(text);
    return l;
}

// Cell sizes are raised to at least 1, because draw() divides the sheet's size by them.
LabelAtlas::LabelAtlas(const std::string& sheetFile, int glyphWidth, int glyphHeight, char startChar)
    : glyphW_(std::max(1, glyphWidth)),
      glyphH_(std::max(1, glyphHeight)),
      start_(static_cast<unsigned char>(startChar)) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    auto& res = Resources::instance();
    // Same once-key as the texture cache's, so the sheet is reported once whoever asks.
    if (res.exists(sheetFile)) sheet_ = res.texture(sheetFile);
    else logOnce("image:" + sheetFile, "engine: missing digit sheet " + sheetFile + ", drawing its characters in the font");
    if (!sheet_ || sheet_->isPlaceholder()) {
        // The font's glyphs are taller than their digits; this size fills the cell height.
        fallback_ = Label::create("", Label::kDefaultFontFile, float(glyphH_) * 1.15f);
        fallback_->setAnchorPoint(Vec2(0.5f, 0.5f));
    }
    // Must follow the fallback choice, since layout() also centres that label.
    layout();
}

LabelAtlas::~LabelAtlas() = default;

void LabelAtlas::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    layout();
}

// Width counts bytes, not characters: "150" with 20 by 30 cells gives 60 by 30, and a fallback
// label is centred at (30, 15).
void LabelAtlas::layout() {
    setContentSize(Size(float(glyphW_) * float(text_.size()), float(glyphH_)));
    if (fallback_) {
        fallback_->setString(text_);
        Size s = getContentSize();
        fallback_->setPosition(s.width / 2, s.height / 2);
    }
}

void LabelAtlas::draw(Renderer& renderer, const Affine& world, const DrawState& state) {
    if (text_.empty()) return;
    if (fallback_) {
        // The fallback is not a child, so visit() never reaches it and its own transform has to be
        // applied here.
        fallback_->draw(renderer, world * fallback_->getNodeToParentTransform(), state);
        return;
    }
    float alpha = std::round(state.opacity * 255.0f);
    // Requiring room for one whole cell keeps columns at 1 or more, so the division and remainder
    // below are defined.
    if (alpha <= 0 || !sheet_ || sheet_->width() < glyphW_ || sheet_->height() < glyphH_) return;
    const int columns = sheet_->width() / glyphW_;
    const int cells = columns * (sheet_->height() / glyphH_);
    const float tw = float(sheet_->width()), th = float(sheet_->height());
    const Color4B color(state.color, uint8_t(std::min(alpha, 255.0f)));

    // One batch for the whole string: one draw call however many characters.
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    vertices.reserve(text_.size() * 4);
    indices.reserve(text_.size() * 6);
    for (size_t i = 0; i < text_.size(); ++i) {
        // With start '0' and ten columns, '7' is cell 7: column 7, row 0. The unsigned cast keeps
        // bytes above 127 from turning negative.
        int cell = int(static_cast<unsigned char>(text_[i])) - int(start_);
        if (cell < 0 || cell >= cells) continue;
        float u0 = float((cell % columns) * glyphW_) / tw, u1 = u0 + float(glyphW_) / tw;
        float v0 = float((cell / columns) * glyphH_) / th, v1 = v0 + float(glyphH_) / th;
        float x0 = float(i) * float(glyphW_), x1 = x0 + float(glyphW_), y1 = float(glyphH_);
        int base = int(vertices.size());
        // Local y grows upward while v grows down the sheet, so the bottom corners take v1.
        vertices.push_back({world.apply({x0, 0}), color, {u0, v1}});
        vertices.push_back({world.apply({x1, 0}), color, {u1, v1}});
        vertices.push_back({world.apply({x1, y1}), color, {u1, v0}});
        vertices.push_back({world.apply({x0, y1}), color, {u0, v0}});
        for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(base + k);
    }
    if (indices.empty()) return;
    renderer.drawTriangles(sheet_.get(), vertices.data(), int(vertices.size()), indices.data(), int(indices.size()));
}

}  // namespace engine
