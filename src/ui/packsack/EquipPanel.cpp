/*
 * Builds the shared frame and text block of the equipment popups from values their callers have
 * already worked out. addWindow() lays the window and its section panels, and addSummary() then
 * writes labels above them, moving a running y downwards and handing it back to the caller.
 */
#include "ui/packsack/EquipPanel.h"

#include "commonData/Records.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "dialog/DialogTool.h"
#include "manager/ScreenContext.h"
#include "tools/Texts.h"
#include "tools/UITool.h"

namespace equippanel {

namespace {
constexpr float kRowStep = 30;
constexpr float kValueOffset = 130;
const engine::Color4B kGold(255, 224, 112, 255);
}  // namespace

void addWindow(const engine::NodePtr& popup, float width, float height, const std::string& title,
               std::function<void()> onClose, const std::vector<Section>& sections) {
    DialogTool::addWindow(popup, width, height, title, std::move(onClose));
    for (const Section& s : sections) {
        auto panel = UITool::create9Sprite("res/image/conmmon_dian9bantoudiban1.png", s.width, s.height);
        panel->setPosition(s.x, s.y);
        // Depth 1 puts the panels under the texts, which use kTextZ, 2.
        popup->addChild(panel, 1);
    }
}

std::string valueText(const engine::Value& v) {
    if (auto t = v.toText()) return *t;
    return {};
}

float addSummary(const engine::NodePtr& parent, const ScreenContext& context, const ItemRecord& item,
                 const Summary& summary, float x, float top) {
    // A piece without a table row gets an empty name; its other rows are still drawn.
    const EquipInfoRow* row = context.tables->EquipInfo.find(item.mItemID);
    auto name = kit::addLabel(parent, row ? row->NAME : "", kText.sized(26), x, top, kTextZ);
    name->setTextColor(kGold);
    kit::addLabel(parent, texts::get("equip_bound_attributes"), kText.sized(20), x + 230, top, kTextZ);

    std::vector<std::pair<std::string, std::string>> rows = {
        {summary.slotLabel, summary.slotValue},
        {texts::get("equip_score"), std::to_string(summary.score) + "(+" + std::to_string(summary.gain) + ")"},
        {texts::get("equip_main_attribute"), summary.mainAttribute},
    };
    const std::pair<const char*, int64_t> subs[] = {{texts::get("attr_strength").c_str(), item.mLiliang},
                                                    {texts::get("attr_agility").c_str(), item.mMinjie},
                                                    {texts::get("attr_intellect").c_str(), item.mZhili},
                                                    {texts::get("attr_stamina").c_str(), item.mNaili}};
    for (const auto& [label, value] : subs)
        if (value != 0) rows.emplace_back(label, std::to_string(value));

    // With top 660 the first row stands at 626 and the next at 596 and 566. Three fixed rows and
    // two sub-attributes leave y at 476.
    float y = top - kRowStep - 4;
    for (const auto& [label, value] : rows) {
        kit::addLabel(parent, label, kText, x, y, kTextZ);
        if (!value.empty()) kit::addLabel(parent, value, kText, x + kValueOffset, y, kTextZ);
        y -= kRowStep;
    }
    // The heading does not move y, so the first set line shares its row and further lines follow
    // below.
    if (!summary.setLines.empty()) kit::addLabel(parent, texts::get("equip_set_attributes"), kText, x, y, kTextZ);
    for (const auto& line : summary.setLines) {
        kit::addLabel(parent, line, kText, x + kValueOffset, y, kTextZ);
        y -= kRowStep;
    }
    return y;
}

}  // namespace equippanel
