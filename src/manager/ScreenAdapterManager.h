// Screen fitting (`ADcp` of the registry). Every layout is written in points of the
// 768 by 1136 design canvas, scaled to cover the screen without borders; that crops a
// strip off two opposite edges when the screen's shape differs from the canvas. This
// measures the strips once at start-up (`DX` at the left and right, `DY` at the top and
// bottom) and moves the points of edge-anchored widgets inward by them. On screens much
// squarer or much longer than the canvas it switches to showing the whole canvas and both
// margins are 0. When the window changes its shape the same rule fits it again, so a
// squarer or longer window shows the whole canvas instead of cropping its sides.
#pragma once

#include <optional>

#include "engine/Geometry.h"

class ScreenAdapterManager {
public:
    // Only the signs of a direction pair count: x positive keeps a point at its distance
    // from the left edge, negative from the right edge; y positive from the bottom,
    // negative from the top.
    using Direction = std::optional<engine::Vec2>;

    // Reads the visible part of the canvas from the Director (which must already use the
    // no-border fit at 768 by 1136), computes the margins and, for a long side at most 1.4
    // or at least 1.8 times the short side, switches the fit to show-all with no margins.
    void initScreenAdapterManager();
    // The start's fit from scratch: the no-border fit at 768 by 1136, then the rule above.
    // Start-up calls it, and again whenever the window's size changes.
    void fitToScreen();

    // Both axes: without a pair each moves toward the centre lines x 384 and y 568; with
    // one, a zero keeps that axis as it is.
    engine::Vec2 fitPoint(float x, float y, Direction dir = std::nullopt) const;
    // x alone (y unchanged): a zero in the pair moves x toward the centre.
    engine::Vec2 fitPointX(float x, float y, Direction dir = std::nullopt) const;
    // y alone (x unchanged): a zero in the pair moves y toward the centre.
    engine::Vec2 fitPointY(float x, float y, Direction dir = std::nullopt) const;

    engine::Vec2 getDxAndDy() const { return engine::Vec2(float(DX), float(DY)); }
    engine::Size getScreenSize() const { return screenSize; }

    double w = 768;
    double h = 1136;
    double DX = 0;
    double DY = 0;
    engine::Size screenSize{768, 1136};

private:
    float towardCentreX(float x) const;
    float towardCentreY(float y) const;
    float bySignX(float x, float sign) const;
    float bySignY(float y, float sign) const;
};
