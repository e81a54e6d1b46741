#include "battle/Attributes.h"

#include <algorithm>

namespace {

// A buff may push a percentage below -100 %; the attribute then counts as nothing rather
// than turning negative.
double factorOf(double fraction) { return std::max(0.0, 1.0 + fraction); }

// The reduction f / (f + 50 lv + 50), with f never below 0 so the divisor stays positive.
double reduction(double f, int64_t lv) {
    f = std::max(0.0, f);
    double divisor = f + 50.0 * double(std::max<int64_t>(lv, 0)) + 50.0;
    return f / divisor;
}

}  // namespace

namespace battle {

double valueWith(const CombatantAttributes& c, int code, double added) {
    auto value = [&](double stored, double percent, double flat) { return stored * factorOf(percent) + flat + added; };
    switch (code) {
    case ATTRI_TYPE.MAX_ATK: return value(c.m_maxHurt, c.s_maxHurt, c.d_maxHurt);
    case ATTRI_TYPE.MIN_ATK: return value(c.m_minHurt, c.s_minHurt, c.d_minHurt);
    case ATTRI_TYPE.HIT: return value(c.hit, c.s_hit, c.d_hit);
    case ATTRI_TYPE.DODGE: return value(c.dodge, c.s_dodge, c.d_dodge);
    case ATTRI_TYPE.CRI: return value(c.cri, c.s_cri, c.d_cri);
    case ATTRI_TYPE.TENACITY: return value(c.tenacity, c.s_tenacity, c.d_tenacity);
    case ATTRI_TYPE.WL_DEF_EFF: return reduction(c.wlDef * factorOf(c.s_wlDef) + c.d_wlDef, c.lv);
    case ATTRI_TYPE.FS_DEF_EFF: return reduction(c.fsDef * factorOf(c.s_fsDef) + c.d_fsDef, c.lv);
    default: return 1;
    }
}

}  // namespace battle
