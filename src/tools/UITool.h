// The one toolset through which screens build their common widgets (`UITool` of the
// registry): labels in the game's font, image and nine-slice buttons and frames, the
// goods box of an item, the bottom menu, the hero backdrop, the grey look, the red dots
// that mark a button with something new behind it, and the equipment
// scores, main attributes and guild level that must be computed identically everywhere.
// Scores work in exact integer arithmetic: enhancement factors are kept in hundredths, so
// 100 at enhancement 3 is 115, never the 114 a binary fraction would give.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Value.h"
#include "engine/ui/Button.h"
#include "engine/ui/Scale9Sprite.h"

namespace engine {
class Scene;
}
struct ItemRecord;
struct ScreenContext;
struct CombatInfo;
struct EquipInfoRow;

class UITool {
public:
    using ButtonCallback = engine::Button::Callback;

    static constexpr int kRedPointTag = 1001;
    static constexpr int kRedPointZ = 10;
    static constexpr const char* kRedPointImage = "res/image/conmmon_new.png";
    // The dark plate the screens opened over the home lay over the whole canvas.
    static constexpr const char* kScreenBackdrop = "res/image/conmmon_dian9bantoudiban.png";

    // --- widgets ---------------------------------------------------------------------
    // The game's font unless one is given.
    static engine::LabelPtr createLabel(const std::string& text, float fontSize, const std::string& fontFile = "");
    static engine::LabelPtr createLabel(int64_t number, float fontSize, const std::string& fontFile = "");
    // `source` 0: the images are files; 1: frames of a loaded atlas. No disabled image.
    static engine::ButtonPtr createBut(const std::string& normal, const std::string& pressed, int source,
                                       ButtonCallback callback);
    static engine::ButtonPtr create9But(const std::string& normal, const std::string& pressed, int source,
                                        engine::Size size, ButtonCallback callback);
    static engine::Scale9SpritePtr create9Sprite(const std::string& image, float width, float height);
    // The upper edge of a window of that height centred on the canvas: where its title sits.
    static constexpr float windowTop(float height) { return 568 + height / 2; }
    // The title plate with its centred title, both at (384, top): a window's upper edge.
    static engine::LabelPtr addWindowTitle(const engine::NodePtr& parent, float top, const std::string& title,
                                           float fontSize);
    // A nine-slice band across the window at (384, y); the second also centres one line
    // of text on it.
    static engine::Scale9SpritePtr addBand(const engine::NodePtr& parent, const std::string& image, float width,
                                           float height, float y);
    static engine::LabelPtr addTextBand(const engine::NodePtr& parent, const std::string& image, float width,
                                        float height, float y, const std::string& text, float fontSize);
    // The backdrop of the challenge screens (the special challenge and the arena): the
    // landscape under the whole canvas and the title band kept at the top edge with its
    // title, which it returns.
    static engine::LabelPtr addChallengeBackdrop(const engine::NodePtr& parent, const std::string& title);
    // A node on `parent` that shows its children only on the design canvas: backdrops
    // larger than the canvas go in it, so a window showing the whole canvas between
    // bands keeps its bands clear.
    static engine::NodePtr addCanvasClip(const engine::NodePtr& parent);
    static engine::Scene* getRunScene();
    static engine::NodePtr getRootChildByTag(int tag);
    // The goods box of an item {mType, mItemID, mItemNum, mColor}: the quality frame, the
    // icon, and for props and gems the count and the name. A button when a callback is
    // given, a plain picture otherwise; null for a kind other than 1, 2 or 3.
    // Its icon and name come from `tables` (a screen passes its context's), or from the
    // game's own.
    static engine::NodePtr createGoods(const CombatInfo& tables, const ItemRecord& item, ButtonCallback callback = nullptr);
    static engine::NodePtr createGoods(const ItemRecord& item, ButtonCallback callback = nullptr);
    // The goods box with the quality taken from the equipment table, whatever the kind.
    static engine::NodePtr createEquipItem(int64_t itemId, int64_t kind, int64_t count);
    // The bottom menu for the tab (1 to 6; none or another number: every button live),
    // added to `parent` at z 100 under `COM_TAG.COM_MENU_TAG`; made with the screen's
    // context when one is given, else with the game's own.
    static void addComMenu(const engine::NodePtr& parent, std::optional<int> tab = std::nullopt,
                           const ScreenContext* context = nullptr);
    // The hero's full figure with two looping sparkles; the caller places it.
    static engine::NodePtr createRoleBackground(int64_t heroId);
    // The hero's figure under the full-screen dark backdrop, as the screens opened over
    // the home show it, added to `parent` over the whole canvas. The two are one opaque
    // picture, without the sparkles: the backdrop all but hid them, and they alone kept
    // a still screen drawing new frames.
    static void addShadedRoleBackground(const engine::NodePtr& parent, int64_t heroId);
    // Draws the node (a sprite, a nine-slice or a button) in grey; its children keep
    // their colours.
    static void setGray(const engine::NodePtr& node);

    // --- red dots ------------------------------------------------------------------------
    // Adds the dot unless the flag is 0; an absent flag is 0.
    static void AddredPoint(const engine::NodePtr& widget, std::optional<int> flag);
    // Unless the flag is 1, removes every child added to the widget, the dot among them
    // (a button's own images and title are not children and stay). Call it right after
    // `AddredPoint`, before adding children the screen still needs.
    static void removeredPoint(const engine::NodePtr& widget, std::optional<int> flag);

    // --- equipment ---------------------------------------------------------------------------
    // The factor of an enhancement level in hundredths: 100 at 0, +5 a level, 150 at 10.
    static int64_t qiangHuaHundredths(int64_t level);
    // value × factor, not rounded.
    static double EquipQiangHua(int64_t level, double value);
    // The base and the enhanced equipment score; 0 (and one log line) for an item whose
    // row the table lacks.
    static int64_t EquipMainCount(const ItemRecord& item);
    static int64_t EquipMaxMainCount(const ItemRecord& item);
    // The main attribute as shown: "MIN~MAX" for a main-hand piece, a number otherwise;
    // nil for a row the table lacks.
    static engine::Value EquipMainAttribute(const std::string& rowKey);
    // At an enhancement level, rounded down: "MIN/MAX" for a main-hand piece.
    static engine::Value EquipMainAttributeQiangHua(const ItemRecord& item, int64_t level);
    // The slot name and the bracketed class attribute of the item's row; empty when absent.
    static std::string EquipType(const ItemRecord& item);
    static std::string EquipAttributeType(const ItemRecord& item);
    // The guild level 1 to 10 of an amount of guild experience.
    static int GetUnionLevel(int64_t exp);

    // The font every label uses (the text table's, or its shipped value before start-up).
    static std::string fontFile();

private:
    static const EquipInfoRow* equipRow(int64_t itemId);
};
