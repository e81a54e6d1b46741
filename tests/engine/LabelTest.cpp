// Text on the offscreen backend: Chinese through the fallback font, outline, shadow,
// wrapping and alignment, rendering only on change, a server's hostile text in the
// texture's name, and bitmap-digit labels with their TTF stand-in for a missing sheet.
#include "engine/Label.h"
#include "engine/LabelAtlas.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "support/RenderHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;
using namespace testsupport;

namespace {

constexpr Color4B kBlue(0, 0, 255, 255);

bool isInk(Color4B c) { return c.r > 128 && c.g > 128; }  // white-ish text over a blue ground

// The ink's horizontal extent in canvas x, or {-1, -1}.
std::pair<int, int> inkSpan(const Image& img) {
    int lo = -1, hi = -1;
    for (int x = 0; x < img.width; ++x)
        for (int y = 0; y < img.height; ++y)
            if (isInk(pixelAt(img, x, y))) {
                if (lo < 0) lo = x;
                hi = x;
                break;
            }
    return {lo, hi};
}

Image drawAtOrigin(const NodePtr& n, int w, int h) {
    n->setAnchorPoint(Vec2(0, 0));
    auto root = Node::create();
    root->addChild(n);
    return renderToImage(*root, w, h, kBlue);
}

}  // namespace

class RenderLabel : public testing::Test {
protected:
    TempResourceRoot root_;  // no font files: every label uses the system CJK font
};

TEST_F(RenderLabel, ChineseTextRendersWithTheFallbackFontAndLogsTheMissingFontOnce) {
    LogCapture log;
    auto a = Label::create("中文", "res/fonts/yuanti.ttf", 24);
    auto b = Label::create("加载", "res/fonts/yuanti.ttf", 24);
    EXPECT_EQ(log.count("res/fonts/yuanti.ttf"), 1u);
    EXPECT_EQ(a->readableText(), "中文");
    // Two full-width glyphs of 24 pixels.
    EXPECT_NEAR(a->getContentSize().width, 48, 4);
    EXPECT_GE(a->getContentSize().height, 24);
    Image ia = drawAtOrigin(a, 64, 40), ib = drawAtOrigin(b, 64, 40);
    EXPECT_GT(countPixels(ia, isInk), 60);
    // Real glyphs, not two identical "missing glyph" boxes.
    EXPECT_NE(ia.rgba, ib.rgba);
    EXPECT_EQ(ia.rgba, drawAtOrigin(a, 64, 40).rgba);
}

TEST_F(RenderLabel, OutlineAndShadowAreBakedAroundTheGlyphs) {
    auto plain = Label::create("字", "", 30);
    auto outlined = Label::create("字", "", 30);
    outlined->enableOutline(Color4B(255, 0, 0, 255), 2);
    EXPECT_EQ(outlined->getContentSize().width, plain->getContentSize().width + 4);
    EXPECT_EQ(outlined->getContentSize().height, plain->getContentSize().height + 4);
    Image img = drawAtOrigin(outlined, 48, 48);
    EXPECT_GT(countPixels(img, [](Color4B c) { return c.r > 200 && c.g < 60 && c.b < 60; }), 20);  // the red edge
    EXPECT_GT(countPixels(img, [](Color4B c) { return c.r > 200 && c.g > 200 && c.b > 200; }), 20);  // the white body

    auto shadowed = Label::create("字", "", 30);
    shadowed->enableShadow(Color4B(0, 0, 0, 255), Vec2(3, -3));
    EXPECT_EQ(shadowed->getContentSize().width, plain->getContentSize().width + 3);
    img = drawAtOrigin(shadowed, 48, 48);
    EXPECT_GT(countPixels(img, [](Color4B c) { return c.r < 30 && c.g < 30 && c.b < 30; }), 20);
}

TEST_F(RenderLabel, ABoxWrapsLinesAndAlignsTheText) {
    auto line = Label::create("一二三四五六七八", "", 20);
    auto boxed = Label::create("一二三四五六七八", "", 20);
    boxed->setDimensions(90, 0);
    EXPECT_EQ(boxed->getContentSize().width, 90);
    EXPECT_GE(boxed->getContentSize().height, line->getContentSize().height * 2);

    struct Case {
        TextHAlignment align;
        int inkLo, inkHi;  // where the ink of a short text sits in a 200 wide box
    } cases[] = {{TextHAlignment::Left, 0, 60}, {TextHAlignment::Center, 70, 130}, {TextHAlignment::Right, 140, 199}};
    for (const auto& c : cases) {
        auto l = Label::create("中文字", "", 20);
        l->setDimensions(200, 40);
        l->setHorizontalAlignment(c.align);
        EXPECT_EQ(l->getContentSize(), Size(200, 40));
        auto [lo, hi] = inkSpan(drawAtOrigin(l, 200, 40));
        SCOPED_TRACE(int(c.align));
        EXPECT_GE(lo, c.inkLo);
        EXPECT_LE(hi, c.inkHi);
        EXPECT_GT(hi - lo, 40);
    }
}

TEST_F(RenderLabel, TextIsRenderedOnlyWhenSomethingChanges) {
    auto l = Label::create("100", "", 20);
    int renders = l->renderCount();
    auto tex = l->getTexture();
    auto r = Renderer::createOffscreen(50, 50);
    for (int i = 0; i < 3; ++i) renderWith(*r, *l);
    l->setString("100");
    l->setFontSize(20);
    l->setTextColor(Color4B(255, 255, 255, 255));
    EXPECT_EQ(l->renderCount(), renders);
    EXPECT_EQ(l->getTexture(), tex);
    l->setString("1000");
    EXPECT_EQ(l->renderCount(), renders + 1);
    EXPECT_GT(l->getContentSize().width, tex->size().width);
    l->setString("");
    EXPECT_EQ(l->getTexture(), nullptr);
    EXPECT_EQ(l->getContentSize(), Size(0, 0));
}

// A label's texture is named after its text, and that name goes into the renderer's
// error lines: a long server text full of controls and overrides names it only in the
// log's escaped, cut form, while the label keeps and draws the text itself.
TEST_F(RenderLabel, AServerTextNamesItsTextureOnlyInTheLogsForm) {
    std::string hostile = "x\xe2\x80\xae" + std::string(1, '\0') + "\a\n" + std::string(2995, 'x');
    auto l = Label::create(hostile, "", 20);
    ASSERT_NE(l->getTexture(), nullptr);
    const std::string& name = l->getTexture()->name();
    EXPECT_EQ(name.rfind("label:", 0), 0u) << name;
    EXPECT_LT(name.size(), 300u);
    for (std::string raw : {std::string("\xe2\x80\xae"), std::string(1, '\0'), std::string("\a"), std::string("\n")})
        EXPECT_EQ(name.find(raw), std::string::npos) << name;
    EXPECT_NE(name.find("\\u202e\\x00\\x07\\n"), std::string::npos) << name;
    EXPECT_EQ(l->getString(), hostile);
}

TEST_F(RenderLabel, DigitSheetsDrawEachCharacterFromItsCell) {
    // Ten 4 x 6 cells in two rows of five, cell k painted (k * 25, 255 - k * 25, 0).
    ASSERT_TRUE(writeImage(root_.path("res/fonts/digits.png"), 20, 12, [](int x, int y) {
        int k = (y / 6) * 5 + x / 4;
        return Color4B(uint8_t(k * 25), uint8_t(255 - k * 25), 0, 255);
    }));
    auto d = LabelAtlas::create("37x0", "res/fonts/digits.png", 4, 6, '0');
    EXPECT_FALSE(d->usesFontFallback());
    EXPECT_EQ(d->getContentSize(), Size(16, 6));
    EXPECT_EQ(d->readableText(), "37x0");
    auto root = Node::create();
    d->setAnchorPoint(Vec2(0, 0));
    root->addChild(d);
    auto r = Renderer::createOffscreen(16, 6);
    r->setViewport(identityViewport(16, 6));
    Image img = renderWith(*r, *root, kBlue);
    EXPECT_EQ(r->drawCalls(), 1);
    EXPECT_TRUE(near(canvasPixel(img, 2, 3), Color4B(75, 180, 0, 255)));
    EXPECT_TRUE(near(canvasPixel(img, 6, 3), Color4B(175, 80, 0, 255)));
    EXPECT_TRUE(near(canvasPixel(img, 10, 3), kBlue));  // 'x' is not on the sheet
    EXPECT_TRUE(near(canvasPixel(img, 14, 3), Color4B(0, 255, 0, 255)));
}

TEST_F(RenderLabel, AMissingDigitSheetDrawsTheDigitsInTheFont) {
    LogCapture log;
    auto d = LabelAtlas::create("123", "res/fonts/conmmon_shuzi2.png", 13, 16, '0');
    EXPECT_TRUE(d->usesFontFallback());
    EXPECT_EQ(d->getContentSize(), Size(39, 16));
    EXPECT_EQ(log.count("res/fonts/conmmon_shuzi2.png"), 1u);
    Image img = drawAtOrigin(d, 39, 16);
    EXPECT_GT(countPixels(img, isInk), 15);
    d->setString("7");
    EXPECT_EQ(d->getContentSize(), Size(13, 16));
}
