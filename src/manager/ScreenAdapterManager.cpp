/*
 * Derives the margins DX and DY from the visible size the Director reports, and shifts points by
 * them. `fitToScreen` sets the no-border fit before it calls `initScreenAdapterManager`, because
 * the margins are measured from what that fit leaves visible. The fit functions only read the
 * stored values, so a point computed before a refit keeps the old margins.
 */
#include "manager/ScreenAdapterManager.h"

#include <algorithm>

#include "Global.h"
#include "commonData/AppData.h"
#include "engine/Director.h"
#include "engine/Log.h"

void ScreenAdapterManager::initScreenAdapterManager() {
    auto& director = engine::Director::instance();
    w = APP_DATA.APP_WIDTH;
    h = APP_DATA.APP_HEIGHT;
    engine::Size visible = director.getVisibleSize();
    engine::log("screen fitting: visible ", visible.width, " x ", visible.height);

    double vw = visible.width, vh = visible.height;
    // With 640 x 1136 visible, dt is max(0.83, 1) = 1, so DX is (768 - 640) / 2 = 64 and DY is 0.
    double dt = std::max(vw / w, vh / h);
    DX = (dt * w - vw) / 2;
    DY = (dt * h - vh) / 2;
    screenSize = visible;

    double ratio = vw > 0 ? vh / vw : 1;
    // Turned into long side over short side, so a wide window is judged like a tall one. A visible
    // width of 0 gives 1 and ends in the show-all branch.
    if (ratio < 1) ratio = 1 / ratio;
    if (ratio <= 1.4 || ratio >= 1.8) {
        DX = 0;
        DY = 0;
        director.setDesignResolutionSize(engine::Size(float(w), float(h)), engine::ResolutionPolicy::ShowAll);
    }
    engine::log("screen fitting: DX ", DX, " DY ", DY, " ratio ", ratio,
                director.getResolutionPolicy() == engine::ResolutionPolicy::ShowAll ? " show-all" : " no-border");
}

void ScreenAdapterManager::fitToScreen() {
    engine::Director::instance().setDesignResolutionSize(
        engine::Size(float(APP_DATA.APP_WIDTH), float(APP_DATA.APP_HEIGHT)), engine::ResolutionPolicy::NoBorder);
    initScreenAdapterManager();
}

// With DX 64, x 700 becomes 636 and x 100 becomes 164; a point exactly on the centre line stays.
float ScreenAdapterManager::towardCentreX(float x) const {
    float centre = float(w / 2);
    if (x > centre) return float(x - DX);
    if (x < centre) return float(x + DX);
    return x;
}

float ScreenAdapterManager::towardCentreY(float y) const {
    float centre = float(h / 2);
    if (y > centre) return float(y - DY);
    if (y < centre) return float(y + DY);
    return y;
}

// A zero sign gets here only from `fitPoint`; `fitPointX` sends that case to `towardCentreX`.
float ScreenAdapterManager::bySignX(float x, float sign) const {
    if (sign > 0) return float(x + DX);
    if (sign < 0) return float(x - DX);
    return x;
}

float ScreenAdapterManager::bySignY(float y, float sign) const {
    if (sign > 0) return float(y + DY);
    if (sign < 0) return float(y - DY);
    return y;
}

engine::Vec2 ScreenAdapterManager::fitPoint(float x, float y, Direction dir) const {
    if (!dir) return engine::Vec2(towardCentreX(x), towardCentreY(y));
    return engine::Vec2(bySignX(x, dir->x), bySignY(y, dir->y));
}

engine::Vec2 ScreenAdapterManager::fitPointX(float x, float y, Direction dir) const {
    if (!dir || dir->x == 0) return engine::Vec2(towardCentreX(x), y);
    return engine::Vec2(bySignX(x, dir->x), y);
}

engine::Vec2 ScreenAdapterManager::fitPointY(float x, float y, Direction dir) const {
    if (!dir || dir->y == 0) return engine::Vec2(x, towardCentreY(y));
    return engine::Vec2(x, bySignY(y, dir->y));
}

void registerScreenAdapterManager() {
    registerModule<ScreenAdapterManager>("src.manager.ScreenAdapterManager");
}
