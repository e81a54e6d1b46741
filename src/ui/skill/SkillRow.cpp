/*
 * Resolves a skill row to its live record and to the hero reference of a request, and builds the
 * framed icon that both kinds of row show.
 */
#include "ui/skill/SkillRow.h"

#include "commonData/GameData.h"

SkillRecord* SkillRow::record(const ScreenContext& context) const {
    if (!leader) return hero ? &hero->skills : nullptr;
    std::vector<SkillRecord>& skills = context.data->USER_SKILL_MSG;
    if (position == 0 || position > skills.size()) return nullptr;
    // Position 1 is element 0. The pointer goes straight into the list, so use it at once and do
    // not keep it.
    return &skills[position - 1];
}

int64_t SkillRow::heroReference() const {
    if (!leader) return hero ? hero->id : 0;
    return kLeaderReference;
}

#include <string>

#include "Global.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Sprite.h"

std::shared_ptr<engine::Node> makeSkillFrame(const SkillInfoRow* row, float scale) {
    // A level outside 1 to 5 falls back to frame 1.
    int level = row && row->LEVEL >= 1 && row->LEVEL <= 5 ? row->LEVEL : 1;
    auto frame = engine::Sprite::create("res/image/conmmon_wupinkuang" + std::to_string(level) + ".png");
    frame->setScale(scale);
    if (row) {
        auto icon = engine::Sprite::create("res/image/" + Global::instance().getImg(row->ICON));
        engine::Size box = frame->getContentSize();
        icon->setPosition(box.width / 2, box.height / 2);
        frame->addChild(icon);
    }
    return frame;
}
