// The message catalogue shared by the client and the local server: every message's
// name and numeric id, grouped in blocks of a thousand by feature. The ids are plain
// compile-time constants (`MSG_ID::protoLoginProData`); the lookup functions turn an id
// into its name for log lines and back, and walk the whole catalogue in id order. All of
// it lives in this header, so the server uses it without linking the game library.
#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace MSG_ID {

inline constexpr int protoLoginProData = 1111;
inline constexpr int protoObtainMoney = 1112;
inline constexpr int protoRemoveMoney = 1113;
inline constexpr int protoObtainExp = 1120;
inline constexpr int protoObtainPrestige = 1134;
inline constexpr int protoRemovePrestige = 1135;
inline constexpr int protoObtainLiveness = 1136;
inline constexpr int protoRemoveLiveness = 1137;
inline constexpr int protoLevelUp = 1210;
inline constexpr int protoGeneralExp = 1211;
inline constexpr int protoGeneralLevelUp = 1212;
inline constexpr int protoSetPvpDekaronCountBuy = 1215;
inline constexpr int protoLoginSkillData = 2005;
inline constexpr int protoSkillLevelUp = 2006;
inline constexpr int protoChangeSkillState = 2014;
inline constexpr int protoUserEndTask = 3000;
inline constexpr int protoCreateTask = 3004;
inline constexpr int protoEndTask = 3005;
inline constexpr int protoUpdateTaskState = 3006;
inline constexpr int protoLoginTaskData = 3007;
inline constexpr int protoGetDayTaskReward = 3010;
inline constexpr int protoUpdateBoxState = 3011;
inline constexpr int protoRemoveItem = 4000;
inline constexpr int protoLoginItemData = 4001;
inline constexpr int protoObtainItem = 4005;
inline constexpr int protoSellItem = 4007;
inline constexpr int protoExpandBaggage = 4012;
inline constexpr int protoChangeItemPos = 4013;
inline constexpr int protoRongLian = 4015;
inline constexpr int protoOpenHuangBox = 4016;
inline constexpr int protoOpenShenMiBox = 4017;
inline constexpr int protoOpenGemBag = 4018;
inline constexpr int protoSuiPianHeCheng = 4019;
inline constexpr int protoEnterSceneCopy = 5000;
inline constexpr int protoCombatFinish = 5001;
inline constexpr int protoSaoDang = 5002;
inline constexpr int protoSaoDangResult = 5003;
inline constexpr int protoOpenBox = 5011;
inline constexpr int protoTiaoZhan = 5200;
inline constexpr int protoTiaoZhanSaoDang = 5201;
inline constexpr int protoTiaoZhanReset = 5202;
inline constexpr int protoEquipStar = 8000;
inline constexpr int protoEquipForgeGet = 8003;
inline constexpr int protoEquipRefresh = 8004;
inline constexpr int protoEquipForge = 8005;
inline constexpr int protoEquipXiLian = 8006;
inline constexpr int protoEquipXiLianSave = 8007;
inline constexpr int protoEquipgEquipHole = 8008;
inline constexpr int protoAttachGem = 9000;
inline constexpr int protoDetachGem = 9001;
inline constexpr int protoResloveGem = 9002;
inline constexpr int protoRecruitOne = 9003;
inline constexpr int protoShopBlackMarketTime = 15012;
inline constexpr int protoUpDateJinBiShop = 15013;
inline constexpr int protoUpDateZheKouShop = 15015;
inline constexpr int protoLoadShopInfo = 15017;
inline constexpr int protoDuihuanShengWang = 15018;
inline constexpr int protoShopBuy = 15020;
inline constexpr int protoJoinUnion = 18000;
inline constexpr int protoLeaveUnion = 18002;
inline constexpr int protoRefreshUnionID = 18011;
inline constexpr int protoModifyAnnounce = 18013;
inline constexpr int protoRemoveUnionMember = 18020;
inline constexpr int protoCreateUnion = 18024;
inline constexpr int protoGetUnionList = 18025;
inline constexpr int protoApplyUnion = 18027;
inline constexpr int protoGetUnionInfo = 18028;
inline constexpr int protoRemoveApply = 18029;
inline constexpr int protoAddMember = 18030;
inline constexpr int protoDissolveUnion = 18031;
inline constexpr int protoContribute = 18033;
inline constexpr int protoUnionExp = 18034;
inline constexpr int protoUnionMemberContribute = 18035;
inline constexpr int protoUnionBuyItem = 18036;
inline constexpr int protoSetAutoJoin = 18037;
inline constexpr int protoAutoJoin = 18038;
inline constexpr int protoUnionFight = 18042;
inline constexpr int protoSetUnionMaster = 18043;
inline constexpr int protoLoginTalentData = 19000;
inline constexpr int protoTalentLevelUp = 19001;
inline constexpr int protoLoadMail = 25001;
inline constexpr int protoOpenMail = 25003;
inline constexpr int protoGetItem = 25004;
inline constexpr int protoGetAllItem = 25005;
inline constexpr int protoDeleteMail = 25006;
inline constexpr int protoAddMail = 25007;
inline constexpr int protoUnreadMail = 25008;
inline constexpr int protoCreateItem = 25009;
inline constexpr int protoIshaveMail = 25010;
inline constexpr int protoLoadArena = 26001;
inline constexpr int protoFight = 26002;
inline constexpr int protoResult = 26019;
inline constexpr int protoLoadRankingList = 26024;
inline constexpr int protoPvpDekaronCountBuy = 26026;
inline constexpr int protoLoadGeneral = 28001;
inline constexpr int protoSetGeneralToBattle = 28002;
inline constexpr int protoChangeGeneral = 28003;
inline constexpr int protoGeneralEquipItem = 28004;
inline constexpr int protoGeneralUnEquipItem = 28005;
inline constexpr int protoGeneralEquipStar = 28006;
inline constexpr int protoGeneralEquipAttachGem = 28007;
inline constexpr int protoAddGeneral = 28008;
inline constexpr int protoGeneralTrain = 28009;
inline constexpr int protoGeneralDown = 28010;
inline constexpr int protoSign = 35001;

struct Entry {
    int id;
    std::string_view name;
};

// Every message, ascending by id.
inline constexpr std::array kCatalogue{
    Entry{protoLoginProData, "protoLoginProData"},
    Entry{protoObtainMoney, "protoObtainMoney"},
    Entry{protoRemoveMoney, "protoRemoveMoney"},
    Entry{protoObtainExp, "protoObtainExp"},
    Entry{protoObtainPrestige, "protoObtainPrestige"},
    Entry{protoRemovePrestige, "protoRemovePrestige"},
    Entry{protoObtainLiveness, "protoObtainLiveness"},
    Entry{protoRemoveLiveness, "protoRemoveLiveness"},
    Entry{protoLevelUp, "protoLevelUp"},
    Entry{protoGeneralExp, "protoGeneralExp"},
    Entry{protoGeneralLevelUp, "protoGeneralLevelUp"},
    Entry{protoSetPvpDekaronCountBuy, "protoSetPvpDekaronCountBuy"},
    Entry{protoLoginSkillData, "protoLoginSkillData"},
    Entry{protoSkillLevelUp, "protoSkillLevelUp"},
    Entry{protoChangeSkillState, "protoChangeSkillState"},
    Entry{protoUserEndTask, "protoUserEndTask"},
    Entry{protoCreateTask, "protoCreateTask"},
    Entry{protoEndTask, "protoEndTask"},
    Entry{protoUpdateTaskState, "protoUpdateTaskState"},
    Entry{protoLoginTaskData, "protoLoginTaskData"},
    Entry{protoGetDayTaskReward, "protoGetDayTaskReward"},
    Entry{protoUpdateBoxState, "protoUpdateBoxState"},
    Entry{protoRemoveItem, "protoRemoveItem"},
    Entry{protoLoginItemData, "protoLoginItemData"},
    Entry{protoObtainItem, "protoObtainItem"},
    Entry{protoSellItem, "protoSellItem"},
    Entry{protoExpandBaggage, "protoExpandBaggage"},
    Entry{protoChangeItemPos, "protoChangeItemPos"},
    Entry{protoRongLian, "protoRongLian"},
    Entry{protoOpenHuangBox, "protoOpenHuangBox"},
    Entry{protoOpenShenMiBox, "protoOpenShenMiBox"},
    Entry{protoOpenGemBag, "protoOpenGemBag"},
    Entry{protoSuiPianHeCheng, "protoSuiPianHeCheng"},
    Entry{protoEnterSceneCopy, "protoEnterSceneCopy"},
    Entry{protoCombatFinish, "protoCombatFinish"},
    Entry{protoSaoDang, "protoSaoDang"},
    Entry{protoSaoDangResult, "protoSaoDangResult"},
    Entry{protoOpenBox, "protoOpenBox"},
    Entry{protoTiaoZhan, "protoTiaoZhan"},
    Entry{protoTiaoZhanSaoDang, "protoTiaoZhanSaoDang"},
    Entry{protoTiaoZhanReset, "protoTiaoZhanReset"},
    Entry{protoEquipStar, "protoEquipStar"},
    Entry{protoEquipForgeGet, "protoEquipForgeGet"},
    Entry{protoEquipRefresh, "protoEquipRefresh"},
    Entry{protoEquipForge, "protoEquipForge"},
    Entry{protoEquipXiLian, "protoEquipXiLian"},
    Entry{protoEquipXiLianSave, "protoEquipXiLianSave"},
    Entry{protoEquipgEquipHole, "protoEquipgEquipHole"},
    Entry{protoAttachGem, "protoAttachGem"},
    Entry{protoDetachGem, "protoDetachGem"},
    Entry{protoResloveGem, "protoResloveGem"},
    Entry{protoRecruitOne, "protoRecruitOne"},
    Entry{protoShopBlackMarketTime, "protoShopBlackMarketTime"},
    Entry{protoUpDateJinBiShop, "protoUpDateJinBiShop"},
    Entry{protoUpDateZheKouShop, "protoUpDateZheKouShop"},
    Entry{protoLoadShopInfo, "protoLoadShopInfo"},
    Entry{protoDuihuanShengWang, "protoDuihuanShengWang"},
    Entry{protoShopBuy, "protoShopBuy"},
    Entry{protoJoinUnion, "protoJoinUnion"},
    Entry{protoLeaveUnion, "protoLeaveUnion"},
    Entry{protoRefreshUnionID, "protoRefreshUnionID"},
    Entry{protoModifyAnnounce, "protoModifyAnnounce"},
    Entry{protoRemoveUnionMember, "protoRemoveUnionMember"},
    Entry{protoCreateUnion, "protoCreateUnion"},
    Entry{protoGetUnionList, "protoGetUnionList"},
    Entry{protoApplyUnion, "protoApplyUnion"},
    Entry{protoGetUnionInfo, "protoGetUnionInfo"},
    Entry{protoRemoveApply, "protoRemoveApply"},
    Entry{protoAddMember, "protoAddMember"},
    Entry{protoDissolveUnion, "protoDissolveUnion"},
    Entry{protoContribute, "protoContribute"},
    Entry{protoUnionExp, "protoUnionExp"},
    Entry{protoUnionMemberContribute, "protoUnionMemberContribute"},
    Entry{protoUnionBuyItem, "protoUnionBuyItem"},
    Entry{protoSetAutoJoin, "protoSetAutoJoin"},
    Entry{protoAutoJoin, "protoAutoJoin"},
    Entry{protoUnionFight, "protoUnionFight"},
    Entry{protoSetUnionMaster, "protoSetUnionMaster"},
    Entry{protoLoginTalentData, "protoLoginTalentData"},
    Entry{protoTalentLevelUp, "protoTalentLevelUp"},
    Entry{protoLoadMail, "protoLoadMail"},
    Entry{protoOpenMail, "protoOpenMail"},
    Entry{protoGetItem, "protoGetItem"},
    Entry{protoGetAllItem, "protoGetAllItem"},
    Entry{protoDeleteMail, "protoDeleteMail"},
    Entry{protoAddMail, "protoAddMail"},
    Entry{protoUnreadMail, "protoUnreadMail"},
    Entry{protoCreateItem, "protoCreateItem"},
    Entry{protoIshaveMail, "protoIshaveMail"},
    Entry{protoLoadArena, "protoLoadArena"},
    Entry{protoFight, "protoFight"},
    Entry{protoResult, "protoResult"},
    Entry{protoLoadRankingList, "protoLoadRankingList"},
    Entry{protoPvpDekaronCountBuy, "protoPvpDekaronCountBuy"},
    Entry{protoLoadGeneral, "protoLoadGeneral"},
    Entry{protoSetGeneralToBattle, "protoSetGeneralToBattle"},
    Entry{protoChangeGeneral, "protoChangeGeneral"},
    Entry{protoGeneralEquipItem, "protoGeneralEquipItem"},
    Entry{protoGeneralUnEquipItem, "protoGeneralUnEquipItem"},
    Entry{protoGeneralEquipStar, "protoGeneralEquipStar"},
    Entry{protoGeneralEquipAttachGem, "protoGeneralEquipAttachGem"},
    Entry{protoAddGeneral, "protoAddGeneral"},
    Entry{protoGeneralTrain, "protoGeneralTrain"},
    Entry{protoGeneralDown, "protoGeneralDown"},
    Entry{protoSign, "protoSign"},
};

inline std::span<const Entry> all() { return kCatalogue; }

// The name of a message id, or an empty text for an id outside the catalogue.
inline std::string_view nameOf(int id) {
    auto it = std::lower_bound(kCatalogue.begin(), kCatalogue.end(), id,
                               [](const Entry& e, int key) { return e.id < key; });
    if (it == kCatalogue.end() || it->id != id) return {};
    return it->name;
}

// The id of a message name, if the catalogue has it.
inline std::optional<int> idOf(std::string_view name) {
    for (const auto& e : kCatalogue)
        if (e.name == name) return e.id;
    return std::nullopt;
}

// "1111 protoLoginProData", or "1234 (unknown)": the form the log lines use.
inline std::string describe(int id) {
    std::string_view name = nameOf(id);
    return std::to_string(id) + " " + (name.empty() ? std::string("(unknown)") : std::string(name));
}

}  // namespace MSG_ID
