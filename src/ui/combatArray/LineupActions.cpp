/*
 * Changes the player mirror and reports each change to the server, taking data, tables and link
 * from the caller's context. Equipment changes in the mirror first and is then reported without
 * waiting for an answer. A purchase runs the other way: dialog, gold check, request, and the
 * mirror follows once applyPurchase has accepted the reply. The context holds the link weakly, so
 * it is locked before each send.
 */
#include "ui/combatArray/LineupActions.h"

#include "arenaprotocol.h"
#include "commonData/Errors.h"
#include "commonData/GameData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "dialog/ConfirmDialog.h"
#include "dialog/DialogTool.h"
#include "engine/Log.h"
#include "manager/UIManager.h"
#include "net/ServerLink.h"
#include "net/Refusal.h"
#include "tools/LuaTool.h"
#include "tools/Texts.h"

namespace lineup {

namespace {
constexpr int kNoGoldHint = 189;

// Hero id 0 reports a take-off, a hero's id a put-on. No reply handler is passed, and without a
// link the message is dropped while the mirror keeps its change.
void notify(const ScreenContext& context, int64_t bagKey, int64_t heroId) {
    if (auto net = context.link.lock())
        net->send(nullptr, MSG_ID::protoChangeItemPos, {engine::Value(bagKey), engine::Value(heroId)});
}
}  // namespace

void applyEquipMoves(int64_t heroId, const std::vector<EquipMove>& moves, const ScreenContext& context) {
    // A move's worn key of 0 stands for an empty slot; it becomes nullopt so that no take-off is
    // sent for key 0.
    for (const EquipMove& m : moves)
        wear(heroId, m.chosen, m.worn ? std::optional<int64_t>(m.worn) : std::nullopt, context);
}

bool wear(int64_t heroId, int64_t bagKey, std::optional<int64_t> oldKey, const ScreenContext& context) {
    auto& equips = context.data->EQUIPS_MSG;
    auto it = equips.find(bagKey);
    if (it == equips.end() || !it->second) {
        engine::log("lineup: bag key ", bagKey, " is no longer in the bag; nothing put on");
        return false;
    }
    // The new item was checked above, so a missing one leaves the old one on. An old key that is
    // gone from the mirror is still reported as taken off.
    if (oldKey) {
        auto old = equips.find(*oldKey);
        if (old != equips.end() && old->second) old->second->mID = 0;
        notify(context, *oldKey, 0);
    }
    it->second->mID = heroId;
    notify(context, bagKey, heroId);
    return true;
}

std::optional<int64_t> applyPurchase(int64_t heroId, const engine::Value::List& values, const ScreenContext& context) {
    if (isRefusal(values)) {
        DialogTool::hint(Errors::kGenericFailure);
        return std::nullopt;
    }
    auto newId = values.empty() ? std::nullopt : values[0].toInt();
    if (!newId) {
        engine::log("lineup: purchase reply of an unusable shape dropped");
        DialogTool::hint(Errors::kGenericFailure);
        return std::nullopt;
    }
    if (*newId < kReserveFloor) {
        engine::log("lineup: purchase reply with position id ", *newId, "; nothing changes");
        return std::nullopt;
    }
    auto hero = partner(heroId, sourcesOf(context));
    if (!hero) {
        engine::log("lineup: bought hero ", heroId, " is not in the roster mirror; reply dropped");
        return std::nullopt;
    }
    hero->id = *newId;
    // Counted after the new id is written, so the bought hero is judged by its new position.
    if (fieldedPartners(sourcesOf(context)) < 4) {
        context.data->NEW_HONGDIAN.set(1, 1);
        context.data->NEW_HONGDIAN.set(3, 1);
    }
    return newId;
}

void buyHero(int64_t heroId, std::function<void(int64_t)> onBought, const ScreenContext& context) {
    const HeroInfoRow* row = heroRow(heroId, sourcesOf(context));
    if (!row) return;
    int64_t price = row->GLOD;
    auto box = ConfirmDialog::create(texts::format("lineup_buy_hero_confirm", {engine::Value(price)}),
                                     engine::Color3B(255, 0, 0));
    std::weak_ptr<ConfirmDialog> weakBox = box;
    box->setNobtn();
    // The lambda copies the context because the caller's reference may be gone by the time the
    // player presses. The dialog is held weakly, as it keeps this callback itself and a strong
    // pointer would form a cycle.
    box->setYesbtn([weakBox, heroId, price, onBought, context](engine::Button&, engine::TouchPhase phase) {
        if (phase != engine::TouchPhase::Ended) return;
        if (auto b = weakBox.lock()) b->close();
        int64_t gold = context.data->USER_MSG ? context.data->USER_MSG->mGold : 0;
        if (price > gold) {
            DialogTool::hint(kNoGoldHint);
            return;
        }
        auto net = context.link.lock();
        if (!net) return;
        net->send(
            [heroId, onBought, context](int, const engine::Value::List& values) {
                if (auto id = applyPurchase(heroId, values, context); id && onBought) onBought(*id);
            },
            MSG_ID::protoAddGeneral, {engine::Value(heroId)});
    });
    UIManager::addToRunningScene(box, UIManager::kPopupZ);
}

}  // namespace lineup
