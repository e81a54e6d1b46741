// Push handlers of the bag, the tasks and liveness chests, the mail flag, the guild and
// the idle and sweep results, with the red-dot rules they carry.

#include <array>
#include <memory>
#include <string>

#include "Global.h"
#include "arenaprotocol.h"
#include "rules/EquipRules.h"
#include "commonData/GameData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Log.h"
#include "manager/UIManager.h"
#include "net/EquipLookup.h"
#include "net/NetManager.h"
#include "net/PushHandlers.h"
#include "rules/Tasks.h"
#include "tools/Texts.h"

namespace {

using engine::Value;
using push::Values;

enum RedDot { LineUp = 1, Bag = 4, Skill = 5, Task = 7, DailyTask = 8, Achievement = 9, Mail = 11 };

constexpr int64_t kEquipment = 1;
// The prop that upgrades skills; holding one is worth a dot on the skill button.
constexpr int64_t kSkillPotionId = tasks::kSkillPotion;
constexpr int64_t kFirstAchievementId = 100;
constexpr std::array<int64_t, 4> kLivenessChestThresholds = tasks::kLivenessThresholds;

bool isSkillPotion(const ItemRecord& item) { return item.mType == 2 && item.mItemID == kSkillPotionId; }
bool isDaily(int64_t taskId) { return taskId < kFirstAchievementId; }

int64_t unwornEquipment() {
    int64_t count = 0;
    for (const auto& [key, item] : gameData.EQUIPS_MSG)
        if (item && item->mID == 0) ++count;
    return count;
}

void onLoginItemData(int id, const Values& v) {
    auto capacity = push::whole(v, 0);
    if (!capacity || *capacity < 0) return push::dropped(id, "no usable capacity");
    // Every kind comes together; an item the client cannot use (an unknown kind among
    // them) is left out alone by the decoder and the rest of the bag still counts.
    const Value* raw = push::at(v, 1);
    auto bag = records::decodeBagContents(raw ? *raw : Value(Value::Map{}));
    if (!bag) return push::dropped(id, "the bag is unusable");

    std::map<int64_t, std::shared_ptr<ItemRecord>> equips, goods;
    for (auto& [key, item] : *bag) (item->mType == kEquipment ? equips : goods)[key] = item;
    gameData.EQUIPS_MAX_SIZE = *capacity;
    gameData.EQUIPS_MSG = std::move(equips);
    gameData.PACKS_MSG = std::move(goods);

    if (unwornEquipment() >= *capacity || int64_t(gameData.PACKS_MSG.size()) >= *capacity)
        gameData.NEW_HONGDIAN.set(Bag, 1);
    bool potion = false;
    for (const auto& [key, item] : gameData.PACKS_MSG) potion = potion || isSkillPotion(*item);
    gameData.NEW_HONGDIAN.set(Skill, potion ? 1 : 0);
    engine::log("net: bag of ", gameData.EQUIPS_MSG.size(), " equipment and ", gameData.PACKS_MSG.size(),
                " goods, capacity ", *capacity);
}

// New equipment that suits the leader and scores above what the leader wears in its slot
// (nothing worn scores 0) marks the line-up and that slot. Partners are not compared.
void markBetterForLeader(const ItemRecord& item) {
    if (!gameData.USER_MSG) return;
    const EquipInfoRow* row = COMBAT_INFO.EquipInfo.find(item.mItemID);
    if (!row || row->TYPE < 1 || row->TYPE > 6) {
        engine::logOnce("net.equip." + std::to_string(item.mItemID),
                        "net: no equipment row for item " + std::to_string(item.mItemID) + "; no dot");
        return;
    }
    const int64_t leader = gameData.USER_MSG->heroid;
    const HeroInfoRow* hero = COMBAT_INFO.HeroInfo.find(leader);
    if (!hero) {
        engine::logOnce("net.hero." + std::to_string(leader),
                        "net: no hero row for the leader " + std::to_string(leader));
        return;
    }
    const int64_t newScore = equiprules::mainCount(item);
    const int64_t wornKey = getEquipByHero(leader)[size_t(row->TYPE - 1)];
    int64_t oldScore = 0;
    if (wornKey != 0) {
        auto worn = gameData.EQUIPS_MSG.find(wornKey);
        if (worn != gameData.EQUIPS_MSG.end() && worn->second) oldScore = equiprules::mainCount(*worn->second);
    }
    if (newScore > oldScore && row->fits(hero->OCCUPATION_TYPE)) {
        gameData.NEW_HONGDIAN.set(LineUp, 1);
        gameData.NEW_HONGDIAN.setEquipSlot(row->TYPE, 1);
    }
}

void onObtainItem(int id, const Values& v) {
    auto key = push::whole(v, 0);
    if (!key || *key < 0) return push::dropped(id, "no usable bag key");
    const Value* raw = push::at(v, 1);
    auto record = raw ? ItemRecord::decode(*raw) : std::nullopt;
    if (!record) return push::dropped(id, "the item is unusable");
    // A key already held keeps its object: popups and screens that hold the record see
    // the new values and never go on working on a copy the mirror dropped.
    auto& target = record->mType == kEquipment ? gameData.EQUIPS_MSG : gameData.PACKS_MSG;
    auto& other = record->mType == kEquipment ? gameData.PACKS_MSG : gameData.EQUIPS_MSG;
    other.erase(*key);
    std::shared_ptr<ItemRecord>& slot = target[*key];
    if (slot) *slot = std::move(*record);
    else slot = std::make_shared<ItemRecord>(std::move(*record));
    std::shared_ptr<ItemRecord> item = slot;
    if (item->mType == kEquipment) markBetterForLeader(*item);
    if (isSkillPotion(*item)) gameData.NEW_HONGDIAN.set(Skill, 1);
    if (gameData.EQUIPS_MAX_SIZE && unwornEquipment() >= *gameData.EQUIPS_MAX_SIZE) gameData.NEW_HONGDIAN.set(Bag, 1);
    engine::log("net: item ", item->mItemID, " of kind ", item->mType, " under bag key ", *key);
}

void markClaimable(int64_t taskId) {
    gameData.NEW_HONGDIAN.set(Task, 1);
    gameData.NEW_HONGDIAN.set(isDaily(taskId) ? DailyTask : Achievement, 1);
}

// After a task changed or went: the task dots follow what is claimable now; the task dot
// stays while a liveness chest can still be claimed.
void recountTaskDots() {
    bool daily = false, achievement = false;
    if (gameData.TASK_MSG) {
        for (const auto& [taskId, task] : *gameData.TASK_MSG) {
            if (task.mTaskState != 2) continue;
            (isDaily(taskId) ? daily : achievement) = true;
        }
    }
    if (daily || achievement) gameData.NEW_HONGDIAN.set(Task, 1);
    gameData.NEW_HONGDIAN.set(DailyTask, daily ? 1 : 0);
    gameData.NEW_HONGDIAN.set(Achievement, achievement ? 1 : 0);
    if (!gameData.IS_LINGQULIBAO && !daily && !achievement) gameData.NEW_HONGDIAN.set(Task, 0);
}

void onLoginTaskData(int id, const Values& v) {
    const Value* raw = push::at(v, 0);
    auto tasks = raw ? records::decodeTaskMap(*raw) : std::nullopt;
    if (!tasks) return push::dropped(id, "the task map is unusable");
    gameData.TASK_MSG = std::move(*tasks);
    for (const auto& [taskId, task] : *gameData.TASK_MSG)
        if (task.mTaskState == 2) markClaimable(taskId);
    engine::log("net: ", gameData.TASK_MSG->size(), " tasks");
}

void onUpdateTaskState(int id, const Values& v) {
    auto taskId = push::whole(v, 0);
    auto state = push::whole(v, 1);
    if (!taskId || !state || *state < 1 || *state > 3) return push::dropped(id, "no task and state");
    if (gameData.TASK_MSG) {
        auto it = gameData.TASK_MSG->find(*taskId);
        if (it != gameData.TASK_MSG->end()) it->second.mTaskState = *state;
    }
    recountTaskDots();
}

void onEndTask(int id, const Values& v) {
    auto taskId = push::whole(v, 0);
    if (!taskId) return push::dropped(id, "no task");
    if (gameData.TASK_MSG) gameData.TASK_MSG->erase(*taskId);
    recountTaskDots();
}

void onCreateTask(int id, const Values& v) {
    auto taskId = push::whole(v, 0);
    const Value* raw = push::at(v, 1);
    auto task = raw ? TaskRecord::decode(*raw) : std::nullopt;
    if (!taskId || !task) return push::dropped(id, "no usable task");
    if (!gameData.TASK_MSG) gameData.TASK_MSG.emplace();
    (*gameData.TASK_MSG)[*taskId] = *task;
    if (task->mTaskState == 2) markClaimable(*taskId);
}

void onObtainLiveness(int id, const Values& v) {
    auto amount = push::amount(v, 0);
    if (!amount) return push::dropped(id, "no amount");
    PlayerRecord* p = push::player(id);
    if (!p) return;
    p->mLiveness = push::saturatingAdd(p->mLiveness, *amount);
    for (size_t chest = 0; chest < kLivenessChestThresholds.size(); ++chest) {
        if (p->mTaskBox[chest] || kLivenessChestThresholds[chest] > p->mLiveness) continue;
        gameData.NEW_HONGDIAN.set(Task, 1);
        gameData.IS_LINGQULIBAO = true;
        Global::instance().applyEvent("updataHome");
    }
}

void onRemoveLiveness(int id, const Values& v) {
    auto amount = push::amount(v, 0);
    if (!amount) return push::dropped(id, "no amount");
    if (PlayerRecord* p = push::player(id)) p->mLiveness = push::saturatingSub(p->mLiveness, *amount);
}

void onUpdateBoxState(int id, const Values& v) {
    auto chest = push::whole(v, 0);
    auto claimed = push::flag(v, 1);
    if (!chest || *chest < 1 || *chest > 4 || !claimed) return push::dropped(id, "no chest 1 to 4 and flag");
    if (PlayerRecord* p = push::player(id)) p->mTaskBox[size_t(*chest - 1)] = *claimed;
}

void onIshaveMail(int, const Values&) {
    gameData.NEW_HONGDIAN.set(Mail, 1);
    Global::instance().applyEvent("updataHome");
}

void onRefreshUnionID(int id, const Values& v) {
    const Value* raw = push::at(v, 0);
    std::optional<int64_t> hasGuild;
    if (raw && raw->isBool())
        hasGuild = raw->asBool() ? 1 : 0;
    else if (raw)
        hasGuild = raw->toInt();
    if (!hasGuild) return push::dropped(id, "no guild flag");
    gameData.IS_UNION = *hasGuild;
}

// The leader accepted the player's application.
void onJoinUnion(int id, const Values& v) {
    auto guild = push::amount(v, 0);
    auto name = push::text(v, 1);
    if (!guild || !name) return push::dropped(id, "no guild id and name");
    PlayerRecord* p = push::player(id);
    if (!p) return;
    p->mUnionID = *guild;
    push::hint(texts::get("push_guild_joined") + *name);
}

// An application to the player's guild reaches its leader; the same id also answers the
// player's own application, which changes nothing while the player has no guild.
void onApplyUnion(int id, const Values& v) {
    if (!gameData.USER_MSG || gameData.USER_MSG->mUnionID == 0) return;
    auto applicant = UnionApplicant::decode(Value(v));
    if (!applicant) return push::dropped(id, "the applicant is unusable");
    gameData.IS_PERSON_JOIN = true;
    // One row per applicant: applying again refreshes the row where it stands, so an
    // accept never sends the server a second, stale application.
    for (UnionApplicant& listed : gameData.JOIN_PERSON_VALUE) {
        if (listed.mUserid == applicant->mUserid) {
            listed = std::move(*applicant);
            return;
        }
    }
    gameData.JOIN_PERSON_VALUE.push_back(std::move(*applicant));
}

// The player's guild is gone (dissolved, or the player was expelled): the applicants to
// it go with it.
void onDissolveUnion(int id, const Values&) {
    if (PlayerRecord* p = push::player(id)) p->mUnionID = 0;
    gameData.JOIN_PERSON_VALUE.clear();
}

void onUnionExp(int id, const Values& v) {
    auto index = push::whole(v, 0);
    auto exp = push::amount(v, 1);
    if (!index || !exp) return push::dropped(id, "no guild index and experience");
    if (*index < 1 || *index > int64_t(gameData.UNION_SHUXING.size()))
        return push::dropped(id, "no guild at that index of the last list");
    UnionSummary& guild = gameData.UNION_SHUXING[size_t(*index - 1)];
    if (guild.mUnionID == 0) return push::dropped(id, "the guild at that index was dissolved");
    guild.mExp = push::saturatingAdd(guild.mExp, *exp);
}

// A sweep's or an absence's result: shown at once over the main scene, else kept for the
// main scene that the next entry into the game builds.
void onSaoDangResult(int id, const Values& v) {
    auto chapter = push::whole(v, 0);
    auto stage = push::whole(v, 1);
    if (!chapter || !stage || *chapter < 1 || *stage < 1 || *stage > 10)
        return push::dropped(id, "no chapter and stage");
    // The stage index keys the stage table; a chapter too large for it names no stage.
    if (*chapter > records::kMaxChapter || !COMBAT_INFO.MapInfo.find((*chapter - 1) * 10 + *stage))
        return push::dropped(id, "no such stage");
    const Value* raw = push::at(v, 2);
    auto result = raw ? IdleResult::decode(*raw) : std::nullopt;
    if (!result) return push::dropped(id, "the result is unusable");
    if (gameData.BMAIN_SCENE) {
        if (auto ui = Global::instance().UIManager) ui->openui("onHook", {*chapter, *stage, *result});
        return;
    }
    gameData.GUAJI_MSG = PendingIdleResult{*chapter, *stage, std::move(*result)};
}

void logOnly(int id, const Values& v) {
    engine::log("net: ", MSG_ID::describe(id), " ", engine::peerText(Value(v).toString()));
}

}  // namespace

void registerGoodsPushes(NetManager& net) {
    net.addCllBack(MSG_ID::protoLoginItemData, onLoginItemData);
    net.addCllBack(MSG_ID::protoObtainItem, onObtainItem);
    net.addCllBack(MSG_ID::protoLoginTaskData, onLoginTaskData);
    net.addCllBack(MSG_ID::protoUpdateTaskState, onUpdateTaskState);
    net.addCllBack(MSG_ID::protoEndTask, onEndTask);
    net.addCllBack(MSG_ID::protoCreateTask, onCreateTask);
    net.addCllBack(MSG_ID::protoObtainLiveness, onObtainLiveness);
    net.addCllBack(MSG_ID::protoRemoveLiveness, onRemoveLiveness);
    net.addCllBack(MSG_ID::protoUpdateBoxState, onUpdateBoxState);
    net.addCllBack(MSG_ID::protoIshaveMail, onIshaveMail);
    net.addCllBack(MSG_ID::protoRefreshUnionID, onRefreshUnionID);
    net.addCllBack(MSG_ID::protoJoinUnion, onJoinUnion);
    net.addCllBack(MSG_ID::protoApplyUnion, onApplyUnion);
    net.addCllBack(MSG_ID::protoRemoveApply, logOnly);
    net.addCllBack(MSG_ID::protoAddMember, [](int, const Values&) { Global::instance().applyEvent("gonghuilist"); });
    net.addCllBack(MSG_ID::protoDissolveUnion, onDissolveUnion);
    net.addCllBack(MSG_ID::protoUnionExp, onUnionExp);
    net.addCllBack(MSG_ID::protoUnionMemberContribute, logOnly);
    net.addCllBack(MSG_ID::protoSaoDangResult, onSaoDangResult);
}
