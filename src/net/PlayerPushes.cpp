// Push handlers of the player record and what hangs on it: the record itself at login,
// money, prestige, the leader's experience and level, the partner heroes, the leader's
// skills and talents and the arena purchase count.

#include <string>
#include <vector>

#include "Global.h"
#include "arenaprotocol.h"
#include "commonData/GameData.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "net/NetManager.h"
#include "net/PushHandlers.h"
#include "tools/Texts.h"

namespace {

using push::Values;

enum RedDot { LineUp = 1, Formation = 3, Shop = 6, SignIn = 10 };

// The login push of the player record. The decoder adds the two fields the client keeps
// beside the server's (`heroid`, `unionGkTimes`).
void onLoginProData(int id, const Values& v) {
    auto userId = push::whole(v, 0);
    if (!userId) return push::dropped(id, "no user id");
    const engine::Value* raw = push::at(v, 1);
    if (!raw) return push::dropped(id, "no player record");
    auto record = PlayerRecord::decode(*raw);
    if (!record) return push::dropped(id, "the player record is unusable");

    gameData.USER_UID = *userId;
    gameData.USER_MSG = std::move(*record);
    const PlayerRecord& p = *gameData.USER_MSG;
    gameData.NEW_HONGDIAN.resetAtLogin();

    // The black market stands for an hour after it appeared: present while
    // 0 <= HEISHI_EXIT_TIMT - (now - appeared) < HEISHI_EXIT_TIMT, i.e. it appeared less
    // than an hour ago, the full hour included, and not in the future. Written without
    // the subtraction so that no pushed time can overflow it.
    const int64_t now = engine::Clock::epochSeconds();
    const bool present = p.mBlackMarketTime < now && p.mBlackMarketTime >= now - GameData::HEISHI_EXIT_TIMT;
    gameData.isexistheishi = present;
    if (present) gameData.NEW_HONGDIAN.set(Shop, 1);

    if (!p.mSignDate || std::to_string(*p.mSignDate) != engine::Clock::todayYmd()) gameData.NEW_HONGDIAN.set(SignIn, 1);
    engine::log("net: player record of \"", engine::peerText(p.mRoleName), "\", level ", p.mLevel, ", hero ", p.heroid);
}

// Money: the field name, then the amount. Only gold and diamonds are money here.
void onMoney(int id, const Values& v, bool gained) {
    const engine::Value* field = push::at(v, 0);
    const std::string name = field && field->isText() ? field->asText() : std::string();
    if (name != "mDiamond" && name != "mGold") {
        engine::log("net: ", MSG_ID::describe(id), " for another field ignored");
        return;
    }
    auto amount = push::amount(v, 1);
    if (!amount) return push::dropped(id, "no amount");
    PlayerRecord* p = push::player(id);
    if (!p) return;
    const bool diamond = name == "mDiamond";
    int64_t& figure = diamond ? p->mDiamond : p->mGold;
    figure = gained ? push::saturatingAdd(figure, *amount) : push::saturatingSub(figure, *amount);
    engine::log("net: ", name, gained ? " +" : " -", *amount);
    Global::instance().applyEvent(diamond ? "updataDiamond" : "updataGold");
    const std::string& label = diamond ? (gained ? texts::get("push_diamond_gained") : texts::get("push_diamond_spent"))
                                       : (gained ? texts::get("push_gold_gained") : texts::get("push_gold_spent"));
    push::hint(label + std::to_string(*amount));
}

void onPrestige(int id, const Values& v, bool gained) {
    auto amount = push::amount(v, 0);
    if (!amount) return push::dropped(id, "no amount");
    PlayerRecord* p = push::player(id);
    if (!p) return;
    p->mPrestige = gained ? push::saturatingAdd(p->mPrestige, *amount) : push::saturatingSub(p->mPrestige, *amount);
    push::hint((gained ? texts::get("push_prestige_gained") : texts::get("push_prestige_spent")) +
               std::to_string(*amount));
}

// The leader's experience within the level, as a new total.
void onObtainExp(int id, const Values& v) {
    auto exp = push::amount(v, 0);
    if (!exp) return push::dropped(id, "no experience");
    PlayerRecord* p = push::player(id);
    if (!p) return;
    p->mExp = *exp;
    Global::instance().applyEvent("updataEXP");
}

void onLevelUp(int id, const Values& v) {
    auto level = push::whole(v, 0, 1, records::kMaxLevel);
    if (!level) return push::dropped(id, "no usable level");
    PlayerRecord* p = push::player(id);
    if (!p) return;
    p->mLevel = *level;
    Global::instance().applyEvent("updataLv");
    push::hint(texts::get("push_level_up"));
}

std::shared_ptr<HeroRecord> heroByPlace(int64_t place) {
    for (const auto& hero : gameData.HEROS_MSG)
        if (hero && hero->id == place) return hero;
    return nullptr;
}

// A list of pairs (place code, experience). Each pair stands alone: a broken one is left
// out with its own log line, and the others still apply.
void onGeneralExp(int id, const Values& v) {
    const engine::Value* list = push::at(v, 0);
    if (!list || !(list->isList() || list->isMap())) return push::dropped(id, "no list of pairs");
    auto apply = [&](int64_t index, const engine::Value* pair) {
        auto place = pair ? (*pair)[1].toInt() : std::nullopt;
        auto exp = pair ? (*pair)[2].toInt() : std::nullopt;
        if (!pair || !(pair->isList() || pair->isMap()) || !place || !exp || *exp < 0)
            return push::dropped(id, "pair " + std::to_string(index) + " is unusable");
        if (auto hero = heroByPlace(*place)) hero->Exp = *exp;
    };
    if (list->isList()) {
        int64_t index = 1;
        for (const auto& pair : list->asList()) apply(index++, &pair);
    } else {
        // A list that came as a map keyed 1..n.
        for (int64_t i = 1; i <= int64_t(list->size()); ++i) apply(i, list->find(i));
    }
}

void onGeneralLevelUp(int id, const Values& v) {
    auto place = push::whole(v, 0);
    auto level = push::whole(v, 1, 1, records::kMaxLevel);
    if (!place || !level) return push::dropped(id, "no hero and level");
    if (auto hero = heroByPlace(*place)) hero->Level = *level;
}

void onDekaronCountBuy(int id, const Values& v) {
    auto left = push::amount(v, 0);
    if (!left) return push::dropped(id, "no count");
    if (PlayerRecord* p = push::player(id)) p->mPvpDekaronCount = *left;
}

void onLoginSkillData(int id, const Values& v) {
    const engine::Value* raw = push::at(v, 0);
    auto skills = raw ? records::decodeSkillList(*raw) : std::nullopt;
    if (!skills) return push::dropped(id, "the skill list is unusable");
    gameData.USER_SKILL_MSG = std::move(*skills);
    engine::log("net: ", gameData.USER_SKILL_MSG.size(), " skills of the leader");
}

void onLoginTalentData(int id, const Values& v) {
    const engine::Value* raw = push::at(v, 0);
    auto talents = raw ? records::decodeTalentList(*raw) : std::nullopt;
    if (!talents) return push::dropped(id, "the talent list is unusable");
    gameData.USER_TALENT_MSG = std::move(*talents);
    engine::log("net: ", gameData.USER_TALENT_MSG.size(), " talents of the leader");
}

// The roster: owned partners first, then the ones still to recruit. A partner waiting in
// reserve while the grid has room is worth a dot on the line-up and the formation.
void onLoadGeneral(int id, const Values& v) {
    const engine::Value* raw = push::at(v, 0);
    auto roster = raw ? records::decodeHeroRoster(*raw) : std::nullopt;
    if (!roster) return push::dropped(id, "the hero roster is unusable");
    gameData.HEROS_MSG = std::move(*roster);
    int fielded = 0, reserve = 0;
    for (const auto& hero : gameData.HEROS_MSG) {
        if (hero->id >= 1 && hero->id <= 9)
            ++fielded;
        else if (hero->id > 100)
            ++reserve;
    }
    if (fielded < 4 && reserve >= 1) {
        gameData.NEW_HONGDIAN.set(LineUp, 1);
        gameData.NEW_HONGDIAN.set(Formation, 1);
    }
    engine::log("net: ", gameData.HEROS_MSG.size(), " partners, ", fielded, " fielded, ", reserve, " in reserve");
}

}  // namespace

void registerPlayerPushes(NetManager& net) {
    net.addCllBack(MSG_ID::protoLoginProData, onLoginProData);
    net.addCllBack(MSG_ID::protoObtainMoney, [](int id, const Values& v) { onMoney(id, v, true); });
    net.addCllBack(MSG_ID::protoRemoveMoney, [](int id, const Values& v) { onMoney(id, v, false); });
    net.addCllBack(MSG_ID::protoObtainPrestige, [](int id, const Values& v) { onPrestige(id, v, true); });
    net.addCllBack(MSG_ID::protoRemovePrestige, [](int id, const Values& v) { onPrestige(id, v, false); });
    net.addCllBack(MSG_ID::protoObtainExp, onObtainExp);
    net.addCllBack(MSG_ID::protoLevelUp, onLevelUp);
    net.addCllBack(MSG_ID::protoGeneralExp, onGeneralExp);
    net.addCllBack(MSG_ID::protoGeneralLevelUp, onGeneralLevelUp);
    net.addCllBack(MSG_ID::protoSetPvpDekaronCountBuy, onDekaronCountBuy);
    net.addCllBack(MSG_ID::protoLoginSkillData, onLoginSkillData);
    net.addCllBack(MSG_ID::protoLoginTalentData, onLoginTalentData);
    net.addCllBack(MSG_ID::protoLoadGeneral, onLoadGeneral);
}
