// Reads what a frame shows as text and judges whether a player can read it. The reader
// walks a node tree in drawing order and records every drawn text (labels, bitmap digits,
// the titles widgets draw as their own parts) with the canvas box of its glyphs, the
// colour it is drawn in and what clips it, and every picture a text may sit on (sprites,
// nine-slice plates, buttons). The judge then finds, for the texts a caller cares about:
//  - a text whose glyphs leave the visible canvas;
//  - a text whose glyphs leave the plate it sits on: the topmost picture (or colour
//    layer) of the same view drawn before it that holds the centre of its glyphs, is
//    larger than the glyphs and is not a backdrop (covering most of the visible canvas);
//  - two texts whose glyphs overlap;
//  - a text drawn too small to read: the pixels it changes span fewer than 8 points high;
//  - a text too faint against what lies under it: the WCAG contrast ratio between the
//    text's colour (or, for an outlined text, the better of its colour and its outline's)
//    and the median luminance of the frame drawn without any text over the glyphs' box.
//    Bitmap digits carry their own colours and are not judged for contrast.
// Glyph boxes are cut to their clipping ancestors (a row half scrolled out of its list is
// judged by the part that shows), and a text that changes no pixel of the frame (covered
// by a later picture) is not judged at all; a fault stands only when its texts show on
// their own (hidden alone, each changes the frame).
#pragma once

#include "engine/Geometry.h"
#include "engine/Renderer.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Harness;
class Node;

struct DrawnText {
    std::string text;
    const Node* node = nullptr;  // the label, digits, or the widget drawing its title
    Rect ink;                    // canvas box of the glyphs, cut to the clipping ancestors
    Rect clip;                   // the clipping ancestors' intersection (the canvas when none)
    bool clipped = false;        // part of the glyphs is cut off by the clip
    bool bitmap = false;         // bitmap digits
    Color4B fill;                // the glyph colour as drawn (tint and opacity applied)
    Color4B outline;
    int outlineSize = 0;
    size_t order = 0;            // drawing order (later draws over earlier)
};

struct DrawnPlate {
    const Node* node = nullptr;
    Rect box;  // canvas bounds
    size_t order = 0;
};

struct DrawnLayout {
    std::vector<DrawnText> texts;
    std::vector<DrawnPlate> plates;
};

// Every text and plate `root` draws, in drawing order; invisible and fully clipped ones
// left out.
DrawnLayout readDrawnLayout(const Node& root);

// The running scene drawn with every text of `layout` hidden (and shown again after).
bool captureWithoutTexts(Harness& harness, const DrawnLayout& layout, Image& out);

struct TextFault {
    enum class Kind { OffCanvas, OffPlate, Overlap, LowContrast, TooSmall };
    Kind kind;
    std::string text;
    std::string other;  // the other text of an overlap, the plate's kind for off-plate
    Rect ink;
    double contrast = 0;  // for low contrast
    float height = 0;     // for too small: the drawn height in points
    std::string describe() const;
};

struct TextCheckRules {
    double minContrast = 3.0;
    // How far (in points) glyphs may stand past the canvas or their plate.
    float tolerance = 2.0f;
    // Overlaps thinner than this on either axis are touching edges, not overlaps.
    float minOverlap = 2.0f;
    // A picture covering this share of the visible canvas or more is a backdrop.
    float backdropShare = 0.6f;
    float minGlyphHeight = 8.0f;
};

// Judges the texts of `layout` whose nodes `considered` accepts (all when empty), on the
// plates it accepts, against the visible canvas, the frame as shown and `withoutTexts`,
// the frame drawn without texts (see captureWithoutTexts), both under `viewport`.
// `showsAlone`, when given, confirms that a text of a fault changes the frame when it
// alone is hidden (a text under another text is covered all the same).
std::vector<TextFault> checkDrawnTexts(const DrawnLayout& layout, const Image& shown, const Image& withoutTexts,
                                       const Viewport& viewport, Rect visibleCanvas,
                                       const std::function<bool(const Node&)>& considered = {},
                                       const TextCheckRules& rules = {},
                                       const std::function<bool(const DrawnText&)>& showsAlone = {});

// The whole check of the running scene: read, drawn as shown and without texts, judged,
// every fault's texts confirmed one by one. The canvas is the Director's visible part.
struct TextCheckResult {
    std::vector<TextFault> faults;
    DrawnLayout layout;
    Image shown;
    Image withoutTexts;
};
TextCheckResult checkRunningScene(Harness& harness, const std::function<bool(const Node&)>& considered = {},
                                  const TextCheckRules& rules = {});

// WCAG relative luminance of a colour (0 black .. 1 white) and the contrast ratio of two.
double relativeLuminance(Color4B c);
double contrastRatio(double luminanceA, double luminanceB);

}  // namespace engine
