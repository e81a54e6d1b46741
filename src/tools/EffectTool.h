// The battle's visual effects (`EffectTool` of the registry): sprite-frame effects from the
// effect table (fixed on a unit or a point, travelling between two points, or showered
// over a disc), the action sequences played on a unit's figure, the floating damage,
// healing and MP numbers, the miss sprite, the "interrupted" and "reflected" labels and
// the rocking of a unit on its way back to its cell. Every node it makes removes itself
// when its motion ends. Motions run on the frame clock, not the battle tick; the shower's
// points are the battle model's draws, so a battle's draws come in the same order however
// its frames fall.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

struct EffectInfoRow;

class EffectTool {
public:
    static EffectTool& shared();
    static constexpr int kFloatZ = 1001;
    static constexpr int kGlyphWidth = 26;
    static constexpr int kGlyphHeight = 30;

    // The row of an effect key; null for "ID_0", "0" and keys without a row.
    static const EffectInfoRow* effectRow(const std::string& key);

    // A new effect node of the row (not attached); its sound starts now.
    engine::SpritePtr frameEffect(const EffectInfoRow& row) const;
    // An effect node placed at the row's offset and depth, for attaching to a unit.
    engine::SpritePtr getEffById(const std::string& key) const;
    void playFixCp(engine::Node* parent, float delay, engine::Vec2 point, const EffectInfoRow* row) const;
    void playUnFixCp(engine::Node* parent, float delay, engine::Vec2 from, engine::Vec2 to,
                     const EffectInfoRow* row) const;
    // `count` + 1 fixed effects, `interval` seconds apart, at points drawn now within
    // `radius` of `centre`.
    void playRandomRangeEff(engine::Node* parent, engine::Vec2 centre, float radius, int count, float interval,
                            const EffectInfoRow* row) const;
    // One fixed effect at each of the battle's drawn shower points, `interval` seconds apart.
    void playShower(engine::Node* parent, const std::vector<engine::Vec2>& points, float interval,
                    const EffectInfoRow* row) const;
    // The layer the floating numbers and labels go onto (the running battle's role field).
    void setStage(std::weak_ptr<engine::Node> stage);

    void addComAtkEff(float x, float y, int64_t amount, float scale = 1) const;
    void addCritEff(float x, float y, int64_t amount, float scale = 1) const;
    void addAddHpEff(float x, float y, int64_t amount, float scale = 1) const;
    void addAddMpEff(float x, float y, int64_t amount, float scale = 1) const;
    void addMissEff(float x, float y) const;
    void addBreakEff(float x, float y) const;
    void addFanTanEff(float x, float y) const;
    // Endless rocking of a unit, action tag `kRockActionTag`; the caller stops it by that tag.
    static constexpr int kRockActionTag = 1111;
    void addRoleMoveEff(engine::Node& unit) const;
    // The named action sequence on the unit's figure.
    void addAvaterEff(engine::Node* figure, bool benemy, const std::string& name) const;
    // Hands a screen flash to the battle backdrop, which shows none.
    void backGroundEff(double seconds) const;

private:
    std::weak_ptr<engine::Node> stage_;
    // The effect node with its frame or fade motion; with `endsWithItsMotion` it removes
    // itself when that motion ends, else whoever moves it decides when it goes.
    engine::SpritePtr makeEffect(const EffectInfoRow& row, bool endsWithItsMotion) const;
    void floatNumber(const char* image, const char* sheet, float x, float y, int64_t amount, float scale) const;
    void floatLabel(const char* text, float x, float y) const;
};
