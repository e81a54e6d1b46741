/*
 * Finds texts that are hard to read by setting a layout computed from the node tree against pixels
 * really drawn. Reader walks the tree in drawing order and records texts and the pictures that may
 * lie under them, with their canvas boxes and an order number. The scene is then captured with and
 * without its texts, and checkDrawnTexts uses the difference to leave out covered texts, measure
 * heights and judge contrast. The layout points into the live tree, so the scene must not change
 * or go away between reading it and checking it.
 */
#include "engine/testing/TextCheck.h"

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/LabelAtlas.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Button.h"
#include "engine/ui/Scale9Sprite.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace engine {
namespace {

// The upright box around a transformed rectangle. All four corners are needed because a turn can
// make any of them the extreme one: a 10 x 20 rectangle after a quarter turn gives a 20 x 10 box.
Rect boundsOf(const Affine& t, Rect local) {
    const Vec2 corners[4] = {t.apply(local.origin), t.apply({local.maxX(), local.minY()}),
                             t.apply({local.maxX(), local.maxY()}), t.apply({local.minX(), local.maxY()})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec2& c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// What is passed down the tree: opacity as a factor from 0 to 1, and a colour that multiplies,
// where 255 leaves a channel as it is.
struct State {
    float opacity = 1;
    Color3B color;
};

// The state a node draws with and the one its children inherit, as Node::visit makes them.
State displayed(const Node& n, const State& parent) {
    // A parent factor of 0.5 and a node opacity of 128 give about 0.25; channels of 128 and 128
    // give 64, rounded down.
    State s;
    s.opacity = parent.opacity * (n.getOpacity() / 255.0f);
    Color3B c = n.getColor();
    s.color = {uint8_t(parent.color.r * c.r / 255), uint8_t(parent.color.g * c.g / 255),
               uint8_t(parent.color.b * c.b / 255)};
    return s;
}
// With a cascade off, the children get the parent's value rather than a full one: the node's own
// setting is skipped, those of its ancestors still count. TextHider relies on this to fade a label
// and leave its children drawn.
State inherited(const Node& n, const State& parent) {
    State d = displayed(n, parent);
    return {n.isCascadeOpacityEnabled() ? d.opacity : parent.opacity, n.isCascadeColorEnabled() ? d.color : parent.color};
}

// Colour channels round down while alpha rounds to nearest, so alpha 255 at opacity 0.5 becomes
// 128.
Color4B tinted(Color4B c, const State& s) {
    return Color4B(uint8_t(c.r * s.color.r / 255), uint8_t(c.g * s.color.g / 255), uint8_t(c.b * s.color.b / 255),
                   uint8_t(std::lround(c.a * std::clamp(s.opacity, 0.0f, 1.0f))));
}

// Collects the layout in one walk. `order_` grows with the walk, so a higher number means drawn
// later; the numbers have gaps and serve only for comparison.
class Reader {
public:
    DrawnLayout out;

    void visit(const Node& n, const Affine& parent, const State& parentState, Rect clip) {
        if (!n.isVisible()) return;
        Affine world = parent * n.getNodeToParentTransform();
        State own = displayed(n, parentState);
        State kids = inherited(n, parentState);
        // A node's clip rectangle holds for its children; the node itself is still cut by the clip
        // it was given.
        Rect childClip = clip;
        if (auto c = n.childClipRect()) childClip = childClip.intersection(*c);
        const auto& children = n.getChildren();
        size_t i = 0;
        // Children below zero are drawn before the node and the rest after it. The loop stops at
        // the first child that is not negative, so it needs the children sorted by z order.
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) visit(*children[i], world, kids, childClip);
        self(n, world, own, clip);
        for (; i < children.size(); ++i) visit(*children[i], world, kids, childClip);
    }

private:
    size_t order_ = 0;

    void self(const Node& n, const Affine& world, const State& state, Rect clip) {
        ++order_;
        if (auto* label = dynamic_cast<const Label*>(&n)) {
            addLabel(*label, n, world, state, clip);
            return;
        }
        if (auto* digits = dynamic_cast<const LabelAtlas*>(&n)) {
            // Digits from an image have no ink box or text colour to read, so the content box
            // stands for the ink, and the `bitmap` flag keeps them out of the contrast check.
            if (digits->getString().empty() || state.opacity <= 0) return;
            Size s = n.getContentSize();
            addText(digits->getString(), n, boundsOf(world, Rect(0, 0, s.width, s.height)), clip, true, {}, {}, 0);
            return;
        }
        bool picture = dynamic_cast<const Sprite*>(&n) || dynamic_cast<const Scale9Sprite*>(&n) ||
                       dynamic_cast<const Button*>(&n) || dynamic_cast<const LayerColor*>(&n);
        if (picture && state.opacity > 0) {
            Size s = n.getContentSize();
            Rect box = boundsOf(world, Rect(0, 0, s.width, s.height)).intersection(clip);
            if (!box.empty()) out.plates.push_back({&n, box, order_});
        }
        // A title the widget draws over its own picture comes after it.
        if (const Label* part = n.drawnTextPart(); part && !part->getParent() && part->isVisible()) {
            // Only a part without a parent gets here; one with a parent is met by the walk as a
            // child and would be recorded twice. The widget is stored as the owner, and TextHider
            // finds the label again through drawnTextPart().
            ++order_;
            addLabel(*part, n, world * part->getNodeToParentTransform(), displayed(*part, state), clip);
        }
    }

    void addLabel(const Label& label, const Node& owner, const Affine& world, const State& state, Rect clip) {
        if (label.getString().empty() || label.getInkRect().empty() || state.opacity <= 0) return;
        addText(label.getString(), owner, boundsOf(world, label.getInkRect()), clip, false,
                tinted(label.getTextColor(), state), tinted(label.getOutlineColor(), state), label.getOutlineSize());
    }

    void addText(const std::string& text, const Node& owner, Rect ink, Rect clip, bool bitmap, Color4B fill,
                 Color4B outline, int outlineSize) {
        // From here on the text is represented by its visible part; one that is clipped away
        // entirely is not recorded.
        Rect shown = ink.intersection(clip);
        if (shown.empty()) return;
        DrawnText t;
        t.text = text;
        t.node = &owner;
        t.ink = shown;
        t.clip = clip;
        // Half a unit of slack absorbs float rounding: ink 100 wide cut to 99.8 does not count as
        // clipped, cut to 80 it does.
        t.clipped = shown.size.width < ink.size.width - 0.5f || shown.size.height < ink.size.height - 0.5f;
        t.bitmap = bitmap;
        t.fill = fill;
        t.outline = outline;
        t.outlineSize = outlineSize;
        t.order = order_;
        out.texts.push_back(std::move(t));
    }
};

// Turns an sRGB channel into linear light, which the luminance weights need: 128 becomes about
// 0.216, not 0.5.
double channel(uint8_t v) {
    double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// A half-open range of pixels: x1 and y1 are one past the last.
struct PixelBox {
    int x0, y0, x1, y1;
};
// Canvas y grows upwards and image rows downwards, so maxY gives the top row. At scale 1 with no
// offset and a height of 1136, y from 100 to 120 becomes rows 1016 to 1036. Edges round outwards
// to keep partly covered pixels, and a box outside the image is clamped to an empty one.
PixelBox pixelsOf(const Image& image, const Viewport& v, Rect r) {
    int x0 = int(std::floor(v.offsetX + r.minX() * v.scaleX));
    int x1 = int(std::ceil(v.offsetX + r.maxX() * v.scaleX));
    int y0 = int(std::floor(v.pixelHeight - (v.offsetY + r.maxY() * v.scaleY)));
    int y1 = int(std::ceil(v.pixelHeight - (v.offsetY + r.minY() * v.scaleY)));
    return {std::clamp(x0, 0, image.width), std::clamp(y0, 0, image.height), std::clamp(x1, 0, image.width),
            std::clamp(y1, 0, image.height)};
}

// The pixels of a canvas box that differ between two frames: how many, and the rows
// they span.
struct Difference {
    int count = 0;
    int top = -1, bottom = -1;
};
Difference differenceIn(const Image& a, const Image& b, const Viewport& v, Rect r) {
    Difference d;
    // Frames of different sizes count as having no difference, so checkDrawnTexts would then pass
    // over all the texts.
    if (a.width != b.width || a.height != b.height) return d;
    auto [x0, y0, x1, y1] = pixelsOf(a, v, r);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            size_t i = (size_t(y) * size_t(a.width) + size_t(x)) * 4;
            int diff = std::abs(int(a.rgba[i]) - int(b.rgba[i])) + std::abs(int(a.rgba[i + 1]) - int(b.rgba[i + 1])) +
                       std::abs(int(a.rgba[i + 2]) - int(b.rgba[i + 2]));
            // Small changes are ignored: channel differences of 8, 8 and 8 add up to 24 and do not
            // count, 9, 8 and 8 do.
            if (diff <= 24) continue;
            ++d.count;
            // Rows are scanned downwards, so the first hit fixes the top and the latest one the
            // bottom.
            if (d.top < 0) d.top = y;
            d.bottom = y;
        }
    return d;
}

// Fades the labels of `texts` (without passing the fade on) and hides the other drawn
// texts; undone by restore().
class TextHider {
public:
    explicit TextHider(const std::vector<const DrawnText*>& texts) {
        for (const DrawnText* t : texts) {
            auto* node = const_cast<Node*>(t->node);
            Node* label = dynamic_cast<Label*>(node);
            if (!label) label = const_cast<Label*>(node->drawnTextPart());
            if (label) {
                // The old values are saved before the setters below change them. The cascade goes
                // off so that opacity 0 stays with the label.
                faded_.push_back({label, label->getOpacity(), label->isCascadeOpacityEnabled()});
                label->setCascadeOpacityEnabled(false);
                label->setOpacity(0);
            } else if (node->isVisible()) {
                // Only nodes that were visible are listed, so restoring does not show one that was
                // hidden before.
                hidden_.push_back(node);
                node->setVisible(false);
            }
        }
    }
    ~TextHider() {
        // Undone in reverse: if a label was listed twice, its second entry holds the faded values,
        // and the first entry, applied last, brings back the real ones.
        for (auto it = faded_.rbegin(); it != faded_.rend(); ++it) {
            it->node->setOpacity(it->opacity);
            it->node->setCascadeOpacityEnabled(it->cascade);
        }
        for (Node* n : hidden_) n->setVisible(true);
    }
    TextHider(const TextHider&) = delete;
    TextHider& operator=(const TextHider&) = delete;

private:
    struct Faded {
        Node* node;
        uint8_t opacity;
        bool cascade;
    };
    std::vector<Faded> faded_;
    std::vector<Node*> hidden_;
};

// The median luminance of the pixels under a canvas rectangle.
double medianLuminance(const Image& image, const Viewport& v, Rect r) {
    auto [x0, y0, x1, y1] = pixelsOf(image, v, r);
    std::vector<double> values;
    // Every pixel of a small box, a grid of some thousands over a large one.
    int step = std::max(1, int(std::sqrt(double(x1 - x0) * double(y1 - y0) / 4000.0)));
    // A 400 x 250 box has 100000 pixels, so the step is 5 and 4000 are sampled; a 100 x 20 box
    // keeps a step of 1.
    for (int y = y0; y < y1; y += step)
        for (int x = x0; x < x1; x += step) {
            const uint8_t* p = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
            values.push_back(relativeLuminance(Color4B(p[0], p[1], p[2], 255)));
        }
    if (values.empty()) return 0;
    // The median keeps a few very bright or dark details from shifting the result. With an even
    // count it is the upper of the two middle values, and nth_element finds it without a full
    // sort.
    auto mid = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), mid, values.end());
    return *mid;
}

// The contrast of a colour drawn with its alpha over a background of luminance `bg`.
double contrastOver(Color4B c, double bg) {
    // Mixes luminances rather than channels. White at alpha 128 over black gives about 0.502 and a
    // contrast near 11, where opaque white gives 21.
    double a = c.a / 255.0;
    double l = a * relativeLuminance(c) + (1 - a) * bg;
    return contrastRatio(l, bg);
}

bool inside(Rect inner, Rect outer, float tolerance) {
    return inner.minX() >= outer.minX() - tolerance && inner.maxX() <= outer.maxX() + tolerance &&
           inner.minY() >= outer.minY() - tolerance && inner.maxY() <= outer.maxY() + tolerance;
}

}  // namespace

double relativeLuminance(Color4B c) {
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

// The order of the two does not matter. The result runs from 1 for equal luminances to 21 for
// black and white, and the 0.05 keeps the divisor above zero.
double contrastRatio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

DrawnLayout readDrawnLayout(const Node& root) {
    Reader reader;
    // A clip rectangle far larger than a canvas stands for no clip at all.
    const float big = 1e6f;
    reader.visit(root, Affine::identity(), State{}, Rect(-big, -big, 2 * big, 2 * big));
    return std::move(reader.out);
}

bool captureWithoutTexts(Harness& harness, const DrawnLayout& layout, Image& out) {
    // Labels are faded rather than hidden, so a label's children (a plate behind it) keep
    // drawing; a widget's title is faded through its part.
    std::vector<const DrawnText*> all;
    for (const DrawnText& t : layout.texts) all.push_back(&t);
    // Lives until the function returns, so the texts are hidden during the capture and restored
    // afterwards, also when it fails.
    TextHider hider(all);
    return harness.captureFrame(out);
}

std::string TextFault::describe() const {
    std::ostringstream s;
    s << '"' << text << "\" ";
    switch (kind) {
    case Kind::OffCanvas: s << "leaves the visible canvas"; break;
    case Kind::OffPlate: s << "leaves the " << other << " it sits on"; break;
    case Kind::Overlap: s << "overlaps \"" << other << '"'; break;
    case Kind::LowContrast: s << "has contrast " << std::round(contrast * 100) / 100 << ":1"; break;
    case Kind::TooSmall: s << "is drawn " << std::round(height * 10) / 10 << " points high"; break;
    }
    s << " at (" << ink.minX() << ", " << ink.minY() << ") " << ink.size.width << " x " << ink.size.height;
    return s.str();
}

// Both images must come from the state that `layout` was read from, at the size `viewport`
// describes. Without `considered` every text and plate takes part; without `showsAlone` no finding
// is dropped. Faults of single texts come first, in layout order, then the overlaps.
std::vector<TextFault> checkDrawnTexts(const DrawnLayout& layout, const Image& shown, const Image& withoutTexts,
                                       const Viewport& viewport, Rect visible,
                                       const std::function<bool(const Node&)>& considered,
                                       const TextCheckRules& rules,
                                       const std::function<bool(const DrawnText&)>& showsAlone) {
    std::vector<const DrawnText*> texts;
    std::vector<Difference> drawn;
    for (const DrawnText& t : layout.texts) {
        if (considered && !considered(*t.node)) continue;
        Difference d = differenceIn(shown, withoutTexts, viewport, t.ink);
        if (d.count < 4) continue;  // covered by what is drawn after it
        texts.push_back(&t);
        drawn.push_back(d);
    }
    std::vector<TextFault> faults;
    // A picture that covers at least this area is taken as background, which a text may leave
    // without a fault.
    float backdrop = rules.backdropShare * visible.size.width * visible.size.height;
    for (size_t k = 0; k < texts.size(); ++k) {
        const DrawnText* t = texts[k];
        const Rect& ink = t->ink;
        size_t before = faults.size();
        // Measured from the pixel rows that changed, not from the ink box: rows 100 to 119 at
        // scale 2 are 10 canvas units. The lower bound prevents a division by zero.
        float height = float(drawn[k].bottom - drawn[k].top + 1) / std::max(viewport.scaleY, 1e-6f);
        // A clipped text shows only part of its glyphs, so its height says nothing about the font
        // size.
        if (height < rules.minGlyphHeight && !t->clipped) {
            TextFault f{TextFault::Kind::TooSmall, t->text, {}, ink};
            f.height = height;
            faults.push_back(f);
        }
        if (!inside(ink, visible, rules.tolerance)) faults.push_back({TextFault::Kind::OffCanvas, t->text, {}, ink});

        const DrawnPlate* plate = nullptr;
        Vec2 centre(ink.midX(), ink.midY());
        float inkArea = ink.size.width * ink.size.height;
        for (const DrawnPlate& p : layout.plates) {
            // A plate must be drawn before the text and lie under its centre. The text's own node
            // is left out, so a widget's title is not measured against that widget's box.
            if (p.order >= t->order || p.node == t->node || !p.box.containsPoint(centre)) continue;
            if (considered && !considered(*p.node)) continue;
            float area = p.box.size.width * p.box.size.height;
            // A picture no larger than the ink cannot be what the text sits on.
            if (area >= backdrop || area <= inkArea) continue;
            // Among several plates the one drawn last wins, as it is the one directly under the
            // text.
            if (!plate || p.order > plate->order) plate = &p;
        }
        // A plate cut by the same clip as the text is judged by what shows of both.
        if (plate && !inside(ink, plate->box, rules.tolerance))
            faults.push_back({TextFault::Kind::OffPlate, t->text, plate->node->kindName(), ink});

        if (!t->bitmap && !withoutTexts.rgba.empty()) {
            double bg = medianLuminance(withoutTexts, viewport, ink);
            double c = contrastOver(t->fill, bg);
            // The better of fill and outline counts, since either one alone can make the letters
            // stand out.
            if (t->outlineSize > 0) c = std::max(c, contrastOver(t->outline, bg));
            if (c < rules.minContrast) {
                TextFault f{TextFault::Kind::LowContrast, t->text, {}, ink};
                f.contrast = c;
                faults.push_back(f);
            }
        }
        // `showsAlone` may draw a whole frame, so it is asked only once a fault was found. If the
        // text turns out not to show, all the faults it added are taken back.
        if (faults.size() > before && showsAlone && !showsAlone(*t)) faults.resize(before);
    }
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j) {
            Rect o = texts[i]->ink.intersection(texts[j]->ink);
            // The shared area must reach the minimum in both directions, so boxes that merely
            // touch along an edge pass.
            if (o.size.width < rules.minOverlap || o.size.height < rules.minOverlap) continue;
            if (showsAlone && (!showsAlone(*texts[i]) || !showsAlone(*texts[j]))) continue;
            faults.push_back({TextFault::Kind::Overlap, texts[i]->text, texts[j]->text, o});
        }
    return faults;
}

TextCheckResult checkRunningScene(Harness& harness, const std::function<bool(const Node&)>& considered,
                                  const TextCheckRules& rules) {
    TextCheckResult r;
    Scene* scene = harness.scene();
    if (!scene) return r;
    r.layout = readDrawnLayout(*scene);
    const DrawnLayout& layout = r.layout;
    // When a capture fails, as on the null backend, the result has the layout but no faults; an
    // empty list then does not mean that the texts passed.
    if (!harness.captureFrame(r.shown) || !captureWithoutTexts(harness, layout, r.withoutTexts)) return r;
    auto& d = Director::instance();
    Rect visible(d.getVisibleOrigin(), d.getVisibleSize());
    // With all texts gone, a change in this text's box may come from a neighbour's letters. Hiding
    // this one alone tells whether it has visible pixels of its own.
    auto showsAlone = [&](const DrawnText& t) {
        Image without;
        {
            TextHider hider({&t});
            // Without a frame to compare, the text counts as showing, so its faults are kept.
            if (!harness.captureFrame(without)) return true;
        }
        return differenceIn(r.shown, without, d.viewport(), t.ink).count >= 4;
    };
    r.faults = checkDrawnTexts(layout, r.shown, r.withoutTexts, d.viewport(), visible, considered, rules, showsAlone);
    return r;
}

}  // namespace engine
