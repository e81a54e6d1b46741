/*
 * Draws new sub-attribute values for one piece of equipment on the client and takes them to the
 * server in two steps: refine announces the roll, save asks to keep it. state_ holds the mode, the
 * pending draw and which buttons to show; an action changes state_ and calls rebuild, and init
 * paints the popup from state_ and the record. The free functions turn the record's table row into
 * a rank, from which the prices and bounds follow. Replies hold the popup weakly, so one that was
 * closed is not brought back.
 */
#include "ui/packsack/XLEquipLayer.h"

#include "arenaprotocol.h"
#include "rules/EquipPrices.h"
#include "rules/EquipRules.h"
#include "commonData/Errors.h"
#include "commonData/GameData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "dialog/DialogTool.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "net/ServerLink.h"
#include "net/Refusal.h"
#include "rules/GameRandom.h"
#include "tools/ScreenKit.h"
#include "tools/UITool.h"
#include "ui/packsack/EquipPanel.h"
#include "tools/Texts.h"

namespace {

// One source is shared by all popups. It starts as an empty function, which draw takes to mean the
// game's own generator.
XLEquipLayer::RandomSource& randomSource() {
    static XLEquipLayer::RandomSource source;
    return source;
}

int64_t draw(int64_t lo, int64_t hi) {
    if (randomSource()) return randomSource()(lo, hi);
    return GameRandom::instance().nextInt(lo, hi);
}

// Prices and bounds depend on the piece only through this number, so two pieces with the same
// COLOR and STAR cost the same to refine.
int64_t rank(const ItemRecord& data, const ScreenContext& context) {
    const EquipInfoRow* row = context.tables->EquipInfo.find(data.mItemID);
    return row ? equipprices::refineRank(row->COLOR, row->STAR) : 0;
}

int64_t drawFor(const ItemRecord& data, int64_t value, int64_t mode, const ScreenContext& context) {
    // Returning before the draw keeps a refine from granting an attribute the piece lacks, and
    // uses up no random number for it.
    if (value == 0) return 0;
    const int64_t r = draw(equipprices::drawLow(mode), equipprices::drawHigh(mode));
    // The bounds apply to the sum, not to r: a value of 12 with r = -3 becomes 9 first and is then
    // held within the bounds of the piece's rank.
    return equipprices::refineClamp(value + r, rank(data, context));
}

// The record as the refine request carries it, with its current values.
engine::Value itemValue(const ItemRecord& r) {
    engine::Value v(engine::Value::Map{});
    v.set("mType", r.mType);
    v.set("mItemID", r.mItemID);
    v.set("mID", r.mID);
    v.set("mColor", r.mColor);
    v.set("mStar", r.mStar);
    v.set("mQiangHua", r.mQiangHua);
    v.set("mHoleCount", r.mHoleCount);
    // A piece without gems is sent without this key, not with an empty map.
    if (!r.mEmbedGem.empty()) {
        engine::Value gems(engine::Value::Map{});
        // Each gem is wrapped in a map of its own: gem 7 in hole 2 becomes {2: {"mItemID": 7}}.
        for (const auto& [hole, gem] : r.mEmbedGem) gems.set(hole, engine::Value(engine::Value::Map{{"mItemID", gem}}));
        v.set("mEmbedGem", std::move(gems));
    }
    v.set("mLiliang", r.mLiliang);
    v.set("mMinjie", r.mMinjie);
    v.set("mZhili", r.mZhili);
    v.set("mNaili", r.mNaili);
    v.set("mItemNum", r.mItemNum);
    return v;
}

bool accepted(const engine::Value::List& values) {
    // The size is tested before values[1] is read. A short reply, or one whose second value is not
    // a boolean, counts as refused.
    return !isRefusal(values) && values.size() >= 2 && values[1].isBool() && values[1].asBool();
}

constexpr float kWidth = 620;
constexpr float kHeight = 960;
constexpr float kBoxX = 170;
constexpr float kTopY = 945;
constexpr float kNoteX = 240;
constexpr float kTextX = 120;
constexpr float kChangeTop = 855;
constexpr float kChangeStep = 28;
constexpr float kSummaryTop = 690;
constexpr float kModeY = 330;
constexpr float kCostY = 265;
constexpr float kButtonY = 190;

const engine::Color4B kGreen(120, 230, 120, 255);
const engine::Color4B kRed(240, 90, 80, 255);

}  // namespace

int64_t EquipAttrMax(const ItemRecord& data, const ScreenContext& context) {
    return equipprices::attrMax(rank(data, context));
}
int64_t EquipAttrMin(int64_t upper) { return equipprices::attrMin(upper); }
int64_t XiLianGold(const ItemRecord& data, const ScreenContext& context) {
    return equipprices::refineGold(rank(data, context));
}
int64_t XiLianDiamonds(const ItemRecord& data, const ScreenContext& context) {
    // The lookup makes the price 0 for a piece without a row, whatever refineDiamonds returns for
    // rank 0.
    return context.tables->EquipInfo.find(data.mItemID) ? equipprices::refineDiamonds(rank(data, context)) : 0;
}
int64_t EquipGeneralXiLian(const ItemRecord& data, int64_t value, const ScreenContext& context) {
    // The mode numbers passed to drawFor, 1 here and 2 for diamonds, are the same as those of
    // State::xiliantype.
    return drawFor(data, value, 1, context);
}
int64_t EquipDiamondsXiLian(const ItemRecord& data, int64_t value, const ScreenContext& context) {
    return drawFor(data, value, 2, context);
}

void XLEquipLayer::setRandomSource(RandomSource source) { randomSource() = std::move(source); }

std::shared_ptr<XLEquipLayer> XLEquipLayer::create(const EquipFollowOn& table, const ScreenContext& context) {
    // The null test comes first because the lookup reads through the pointer. init and the button
    // methods rely on this check and use *table_.data without a test of their own.
    if (!table.data || !context.tables->EquipInfo.find(table.data->mItemID)) {
        engine::logOnce("equipxl.row." + std::to_string(table.data ? table.data->mItemID : 0),
                        "refine: no equipment row; nothing opened");
        return nullptr;
    }
    auto layer = std::make_shared<XLEquipLayer>();
    layer->context_ = context;
    layer->init(table);
    return layer;
}

int64_t XLEquipLayer::price() const {
    // price and money must pick the currency by the same test, since refine and the cost line
    // compare one with the other.
    return state_.xiliantype == 2 ? XiLianDiamonds(*table_.data, context_) : XiLianGold(*table_.data, context_);
}

int64_t XLEquipLayer::money() const {
    // Without a user record the player counts as having nothing, so a refine with a price above 0
    // is stopped.
    if (!context_.data->USER_MSG) return 0;
    return state_.xiliantype == 2 ? context_.data->USER_MSG->mDiamond : context_.data->USER_MSG->mGold;
}

bool XLEquipLayer::init(const EquipFollowOn& table) {
    setName("XLEquipLayer");
    table_ = table;
    const ItemRecord& item = *table_.data;
    const bool diamonds = state_.xiliantype == 2;
    auto weak = weakSelf<XLEquipLayer>();
    // Wraps a method as a button callback. The popup owns its buttons, so a strong reference in
    // the callback would form a cycle and keep the popup alive after it was removed.
    auto act = [weak](void (XLEquipLayer::*method)()) {
        return [weak, method] {
            if (auto self = weak.lock()) ((*self).*method)();
        };
    };
    equippanel::addWindow(shared_from_this(), kWidth, kHeight, texts::get("refine_title"),
                          [weak] {
                              if (auto s = weak.lock()) s->removeFromParent();
                          },
                          {{384, kTopY, 580, 110}, {384, 800, 580, 160}, {384, 545, 580, 330}, {384, kModeY, 580, 64},
                           {384, kCostY, 580, 44}});
    const auto self = shared_from_this();

    auto box = UITool::createGoods(*context_.tables, item);
    box->setPosition(kBoxX, kTopY);
    addChild(box, 2);
    kit::addLabel(self, diamonds ? texts::get("refine_diamond_note_1") : texts::get("refine_gold_note_1"),
                  equippanel::kText.sized(19), kNoteX, kTopY + 16, equippanel::kTextZ);
    kit::addLabel(self, diamonds ? texts::get("refine_diamond_note_2") : texts::get("refine_gold_note_2"),
                  equippanel::kText.sized(19), kNoteX, kTopY - 16, equippanel::kTextZ);

    kit::addLabel(self, texts::get("equip_growth_heading"), equippanel::kText, kTextX, kChangeTop, equippanel::kTextZ);
    const std::tuple<const char*, int64_t, int64_t> changes[] = {
        {texts::get("attr_strength").c_str(), item.mLiliang, state_.mLiliang},
        {texts::get("attr_agility").c_str(), item.mMinjie, state_.mMinjie},
        {texts::get("attr_intellect").c_str(), item.mZhili, state_.mZhili},
        {texts::get("attr_stamina").c_str(), item.mNaili, state_.mNaili},
    };
    float y = kChangeTop - kChangeStep - 4;
    for (const auto& [label, current, pending] : changes) {
        // An attribute the piece lacks gets no row, and y moves down only after a drawn row, so
        // the list has no gaps.
        if (current == 0) continue;
        // Pending 0 means no draw yet. For a current value of 12, a pending 9 shows -3, while
        // without this test a missing draw would show -12.
        const int64_t change = pending == 0 ? 0 : pending - current;
        kit::addLabel(self, label, equippanel::kText, kTextX + 20, y, equippanel::kTextZ);
        // A change of 0 counts as not negative, so before a refine the rows are green with the
        // upward arrow.
        kit::addLabel(self, std::to_string(change), equippanel::kText, kTextX + 120, y, equippanel::kTextZ)
            ->setTextColor(change < 0 ? kRed : kGreen);
        auto arrow = engine::Sprite::create(change < 0 ? "res/image/backpack/beibao_shuxingxiajiangbiaoshi.png"
                                                       : "res/image/backpack/beibao_shuxingshangshengbiaoshi.png");
        arrow->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        arrow->setPosition(kTextX + 200, y);
        addChild(arrow, 2);
        y -= kChangeStep;
    }

    // The gain shown is what one enhancement level would add, whatever the piece's own
    // level: computed on a level, never by touching the record.
    const int64_t score = UITool::EquipMainCount(item);
    equippanel::Summary summary;
    summary.slotLabel = UITool::EquipType(item) + ":";
    summary.slotValue = UITool::EquipAttributeType(item);
    summary.score = score;
    summary.gain = equiprules::maxMainCountAt(item, 1) - score;
    summary.mainAttribute = equippanel::valueText(UITool::EquipMainAttribute("ID_" + std::to_string(item.mItemID)));
    summary.setLines = {texts::get("equip_set_pieces"), texts::get("equip_set_bonus")};
    equippanel::addSummary(self, context_, item, summary, kTextX, kSummaryTop);

    auto goldMode = kit::imageButton("res/image/backpack/beibao_jinbixiliananniu.png", "gold", [weak] {
        if (auto s = weak.lock()) s->setMode(1);
    });
    goldMode->setPosition(250, kModeY);
    addChild(goldMode, 3);
    auto diamondMode = kit::imageButton("res/image/backpack/beibao_zuanshixiliananniu.png", "diamond", [weak] {
        if (auto s = weak.lock()) s->setMode(2);
    });
    diamondMode->setPosition(518, kModeY);
    addChild(diamondMode, 3);
    (diamonds ? diamondMode : goldMode)->setScale(1.08f);

    kit::addLabel(self, diamonds ? texts::get("equip_diamond_cost") : texts::get("equip_gold_cost"), equippanel::kText,
                  kTextX, kCostY, equippanel::kTextZ);
    // Both amounts are read while building; a later change of the player's money shows only after
    // the next rebuild.
    kit::addLabel(self, std::to_string(price()) + "/" + std::to_string(money()), equippanel::kText, kTextX + 130,
                  kCostY, equippanel::kTextZ);

    // While a draw waits for a decision the refine button is not built, so the player has to save
    // or cancel before rolling again.
    if (state_.yincang == 2) {
        auto save = kit::imageButton("res/image/backpack/beibao_baocunanniu.png", "save", act(&XLEquipLayer::save));
        save->setPosition(484, kButtonY);
        addChild(save, 3);
        auto cancelButton = kit::imageButton("res/image/conmmon_quxiaoanniu.png", "cancel", act(&XLEquipLayer::cancel));
        cancelButton->setPosition(284, kButtonY);
        addChild(cancelButton, 3);
    } else {
        auto refineButton =
            kit::imageButton("res/image/backpack/beibao_xiliananniu.png", "refine", act(&XLEquipLayer::refine));
        refineButton->setPosition(384, kButtonY);
        addChild(refineButton, 3);
    }
    return true;
}

engine::NodePtr XLEquipLayer::named(const std::string& name) const {
    for (const auto& c : getChildren())
        if (c->getName() == name) return c;
    return nullptr;
}

void XLEquipLayer::onExit() {
    // The events follow each exit, whether or not anything was saved, so the bag and the hero view
    // are refreshed after the popup is gone.
    engine::Layer::onExit();
    context_.applyEvent("updataPack");
    context_.applyEvent("showHero");
}

void XLEquipLayer::rebuild() {
    // init only adds widgets, so the old ones must go first or they would lie under the new ones.
    // state_ is a member that init does not reset, which is how the mode and the draw survive.
    removeAllChildren();
    init(table_);
}

void XLEquipLayer::setMode(int64_t mode) {
    // Only the mode changes. A pending draw and its save and cancel buttons stay through the
    // switch.
    state_.xiliantype = mode;
    rebuild();
}

void XLEquipLayer::refine() {
    const ItemRecord& item = *table_.data;
    // With all four attributes at 0 each draw would return 0, so there would be nothing to pay
    // for.
    const bool any = item.mLiliang != 0 || item.mMinjie != 0 || item.mZhili != 0 || item.mNaili != 0;
    // The money is the cost line's, as the popup was built.
    const int64_t shown = money();
    // Having exactly the price is enough: only a price above the money stops the refine.
    if (price() > shown || !any) return;
    auto net = context_.link.lock();
    // One refine at a time: a second press would overwrite the pending values that the first reply
    // is about to confirm.
    if (!net || net->hasPendingCallback(MSG_ID::protoEquipXiLian)) return;
    const bool gold = state_.xiliantype == 1;
    auto drawOne = [&](int64_t v) {
        return gold ? EquipGeneralXiLian(item, v, context_) : EquipDiamondsXiLian(item, v, context_);
    };
    // The draw is stored before the server answers; an accepted reply only switches the buttons.
    // For current values 12, 0, 7, 0 the second and fourth stay 0.
    state_.mLiliang = drawOne(item.mLiliang);
    state_.mMinjie = drawOne(item.mMinjie);
    state_.mZhili = drawOne(item.mZhili);
    state_.mNaili = drawOne(item.mNaili);
    auto weak = weakSelf<XLEquipLayer>();
    // itemValue carries the piece's current values, so the drawn numbers reach the server only
    // through save.
    net->send(
        [weak](int, const engine::Value::List& values) {
            auto self = weak.lock();
            // A popup closed before the reply has lost its draw already, so nothing is left to
            // update and no hint is shown.
            if (!self) return;
            // A refused refine charged nothing: its draw is dropped.
            if (accepted(values)) {
                self->state_.yincang = 2;
            } else {
                self->state_.mLiliang = self->state_.mMinjie = self->state_.mZhili = self->state_.mNaili = 0;
                DialogTool::hint(Errors::kGenericFailure);
            }
            self->rebuild();
        },
        MSG_ID::protoEquipXiLian, {engine::Value(table_.index), itemValue(item), engine::Value(state_.xiliantype)});
}

void XLEquipLayer::save() {
    // All zeros means that no draw is pending, so there is nothing to send.
    if (state_.mLiliang == 0 && state_.mMinjie == 0 && state_.mZhili == 0 && state_.mNaili == 0) return;
    auto net = context_.link.lock();
    if (!net || net->hasPendingCallback(MSG_ID::protoEquipXiLianSave)) return;
    auto weak = weakSelf<XLEquipLayer>();
    const int64_t key = table_.index;
    // The list has no names, only positions: the piece's key, then mLiliang, mZhili, mMinjie,
    // mNaili. This differs from the order of the fields in State, so keep it when editing.
    net->send(
        [context = context_, weak, key](int, const engine::Value::List& values) {
            const bool ok = accepted(values);
            // Shown before the popup is looked up, so the player learns of a failed save even
            // after closing it.
            if (!ok) DialogTool::hint(Errors::kGenericFailure);
            auto self = weak.lock();
            if (!self) return;
            if (ok) {
                // The saved values came with the item push, into the mirror's object.
                if (auto record = pack::live(context.data->EQUIPS_MSG, key)) self->table_.data = record;
                // Cleared once saved, so the rebuilt rows show a change of 0 against the new
                // values.
                self->state_.mLiliang = self->state_.mMinjie = self->state_.mZhili = self->state_.mNaili = 0;
            }
            self->state_.yincang = 1;
            self->rebuild();
        },
        MSG_ID::protoEquipXiLianSave,
        {engine::Value(key), engine::Value(state_.mLiliang), engine::Value(state_.mZhili), engine::Value(state_.mMinjie),
         engine::Value(state_.mNaili)});
}

void XLEquipLayer::cancel() {
    // Nothing is sent: the record still has its old values, so forgetting the draw is all that is
    // needed.
    state_.mLiliang = state_.mMinjie = state_.mZhili = state_.mNaili = 0;
    state_.yincang = 1;
    rebuild();
}

void registerXLEquipLayer() {
    // This popup's create needs a table and may return null, so it is registered through
    // openedWithTable instead of the plain createScreen.
    registerScreenClass("src.ui.packsack.XLEquipLayer", pack::openedWithTable<XLEquipLayer>("refine"));
}
