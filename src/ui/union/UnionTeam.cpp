/*
 * Decides which lent heroes may fight, builds hero head pictures and supplies two team rules. A
 * member's hero data passes three checks in turn: present, decodable, and known to the hero table.
 * Missing records fall back to a usable value instead of failing.
 */
#include "ui/union/UnionTeam.h"

#include "Global.h"
#include "commonData/GameData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

namespace guild {

std::optional<UnionHeroEntry> mercenaryOf(const UnionMember& member, const CombatInfo& tables) {
    // The three refusals share this tag, so a member is logged once, not once per reason.
    const std::string tag = "guild-mercenary-" + std::to_string(member.mUserID);
    if (member.mGeneralData.isNil()) {
        engine::logOnce(tag, "guild: member " + std::to_string(member.mUserID) + " lends no hero; left out");
        return std::nullopt;
    }
    auto hero = UnionHeroEntry::decode(member.mGeneralData);
    if (!hero) {
        engine::logOnce(tag, "guild: member " + std::to_string(member.mUserID) + " lends an unusable hero; left out");
        return std::nullopt;
    }
    // Callers can rely on a returned hero having a HeroInfo row.
    if (!tables.HeroInfo.find(hero->mHeroid)) {
        engine::logOnce(tag, "guild: member " + std::to_string(member.mUserID) + " lends the unknown hero " +
                                 std::to_string(hero->mHeroid) + "; left out");
        return std::nullopt;
    }
    return hero;
}

engine::NodePtr heroHead(int64_t heroId, const CombatInfo& tables, const std::string& frame) {
    auto box = engine::Sprite::create(frame);
    box->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    engine::Size size = box->getContentSize();
    if (const HeroInfoRow* row = tables.HeroInfo.find(heroId)) {
        auto face = engine::Sprite::create("res/image/hero/" + Global::instance().getImg(row->ICON));
        face->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        // Half the frame's size is its centre, as child positions count from the frame's lower
        // left corner.
        face->setPosition(size.width / 2, size.height / 2);
        face->setName("face");
        box->addChild(face, -1);
    } else {
        engine::logOnce("guild-head-" + std::to_string(heroId), "guild: no hero row for head " + std::to_string(heroId));
    }
    return box;
}

int64_t leaderHero(const GameData& data) { return data.USER_MSG ? data.USER_MSG->heroid : 0; }

// A missing row, zero or a negative number gives 1, so the team always has room for one hero.
int heroLimit(const UnionPveInfoRow* row) { return row && row->HERO_NUMBER > 0 ? row->HERO_NUMBER : 1; }

}  // namespace guild
