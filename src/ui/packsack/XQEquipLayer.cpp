/*
 * Lets the player open holes in one piece of equipment, insert gems from the bag and take them out
 * again. init paints the holes through Baoshixq and the gem list through BaoShiList. A tap in the
 * list only remembers the stack's key; a tap on a hole goes to tapHole, which chooses opening,
 * removal or insertion by the hole's state. Opening and removal ask through confirm first,
 * insertion is sent at once. The code here does not write to the record: after a success, rebuild
 * fetches it again from the mirror.
 */
#include "ui/packsack/XQEquipLayer.h"

#include "Global.h"
#include "arenaprotocol.h"
#include "rules/EquipPrices.h"
#include "commonData/Errors.h"
#include "commonData/GameData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "dialog/ConfirmDialog.h"
#include "dialog/DialogTool.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/ui/ListView.h"
#include "tools/ScreenKit.h"
#include "net/ServerLink.h"
#include "net/Refusal.h"
#include "tools/Texts.h"
#include "tools/UITool.h"
#include "ui/packsack/EquipPanel.h"

namespace {

constexpr float kWidth = 640;
constexpr float kHeight = 960;
constexpr float kBoxX = 160;
constexpr float kBoxY = 945;
constexpr float kTextX = 236;
constexpr float kSummaryTop = 995;
constexpr float kNoticeY = 672;
constexpr float kHoleY = 600;
constexpr float kFirstHoleX = 204;
constexpr float kHoleStep = 120;
constexpr float kCaptionY = 530;
// The gem list: three cells a row, one row per three places of the bag.
constexpr float kListWidth = 540;
constexpr float kListHeight = 360;
constexpr float kListY = 110;
constexpr float kRowHeight = 120;
constexpr float kCellX[3] = {100, 270, 440};
constexpr float kCellScale = 0.9f;

// Text keys of the attribute a gem raises.
const char* const kGemAttributes[] = {"attr_word_strength", "attr_word_agility", "attr_word_intellect",
                                      "attr_word_stamina"};

// Only a boolean true in second place counts as success; a refusal, a short reply or another type
// is a failure. The size test must stay ahead of the index.
bool succeeded(const engine::Value::List& values) {
    return !isRefusal(values) && values.size() >= 2 && values[1].isBool() && values[1].asBool();
}

int64_t playerLevel(const ScreenContext& context) {
    return context.data->USER_MSG ? context.data->USER_MSG->mLevel : 0;
}

}  // namespace

int64_t DaKongPrice(int64_t equipId, int64_t hole, const ScreenContext& context) {
    const EquipInfoRow* row = context.tables->EquipInfo.find(equipId);
    // The price depends on the piece's COLOR and the hole's number, not on its STAR; a piece
    // without a row gives 0.
    return row ? equipprices::holePrice(row->COLOR, hole) : 0;
}

std::shared_ptr<XQEquipLayer> XQEquipLayer::create(const EquipFollowOn& table, const ScreenContext& context) {
    // Tested in this order because the lookup reads through data. init and the tap handlers use
    // *table_.data without checking it again.
    if (!table.data || !context.tables->EquipInfo.find(table.data->mItemID)) {
        engine::logOnce("equipxq.row." + std::to_string(table.data ? table.data->mItemID : 0),
                        "socket: no equipment row; nothing opened");
        return nullptr;
    }
    auto layer = std::make_shared<XQEquipLayer>();
    layer->context_ = context;
    layer->init(table);
    return layer;
}

bool XQEquipLayer::init(const EquipFollowOn& table) {
    setName("XQEquipLayer");
    table_ = table;
    // A rebuild also drops the chosen gem, since the list is made anew and the stack may be used
    // up; the player picks again for the next hole.
    mGemIndex_.reset();
    const ItemRecord& item = *table_.data;
    auto weak = weakSelf<XQEquipLayer>();
    // The third panel is the back of the gem list: its middle is 110 + 360 / 2 = 290, and its
    // height of 380 leaves 10 above and below the list.
    equippanel::addWindow(shared_from_this(), kWidth, kHeight, texts::get("socket_title"),
                          [weak] {
                              if (auto s = weak.lock()) s->removeFromParent();
                          },
                          {{384, 860, 600, 330}, {384, 575, 600, 150}, {384, kListY + kListHeight / 2, 600, 380}});

    auto box = UITool::createGoods(*context_.tables, item);
    box->setPosition(kBoxX, kBoxY);
    addChild(box, 2);
    const int64_t score = UITool::EquipMainCount(item);
    equippanel::Summary summary;
    summary.slotLabel = UITool::EquipType(item) + ":";
    summary.slotValue = UITool::EquipAttributeType(item);
    summary.score = score;
    summary.gain = UITool::EquipMaxMainCount(item) - score;
    summary.mainAttribute = equippanel::valueText(UITool::EquipMainAttribute("ID_" + std::to_string(item.mItemID)));
    summary.setLines = {texts::get("equip_set_pieces"), texts::get("equip_set_bonus")};
    equippanel::addSummary(shared_from_this(), context_, item, summary, kTextX, kSummaryTop);

    auto notice = kit::addLabel(shared_from_this(), texts::get("socket_hole_level_notice"), equippanel::kText.sized(20),
                                384, kNoticeY, equippanel::kTextZ);
    notice->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    Baoshixq(kHoleY);
    BaoShiList(kListY);
    return true;
}

// A hole has one of three looks: closed with a lock, filled with the gem's picture and bonus, or
// open and empty with neither. The record alone decides which, so a change shows only after a
// rebuild.
void XQEquipLayer::Baoshixq(float y) {
    const ItemRecord& item = *table_.data;
    auto weak = weakSelf<XQEquipLayer>();
    for (int64_t h = 1; h <= equipprices::kHoles; ++h) {
        // Holes count from 1, so the first sits at 204, the second at 324 and the third at 444.
        const float x = kFirstHoleX + float(h - 1) * kHoleStep;
        auto hole = kit::imageButton("res/image/backpack/beibao_baoshikong.png", "hole" + std::to_string(h), [weak, h] {
            if (auto s = weak.lock()) s->tapHole(h);
        });
        hole->setPosition(x, y);
        addChild(hole, 3);
        // Holes are opened in order, so the count is enough: with mHoleCount 2, holes 1 and 2 are
        // open and hole 3 is closed.
        const bool open = h <= item.mHoleCount;
        const GemInfoRow* gem = nullptr;
        if (open) {
            auto it = item.mEmbedGem.find(h);
            if (it != item.mEmbedGem.end()) {
                // A gem id without a row leaves gem null. tapHole goes by mEmbedGem instead, so a
                // press on such a hole still asks about removal.
                gem = context_.tables->GemInfo.find(it->second);
                if (!gem)
                    engine::logOnce("equipxq.gem." + std::to_string(it->second),
                                    "socket: no gem row for " + std::to_string(it->second) + "; its hole shows empty");
            }
        }
        std::string icon;
        std::string caption;
        if (!open) {
            icon = "res/image/skill/jineng_suotubiao.png";
            caption = texts::get("socket_open_hole");
        } else if (gem) {
            icon = "res/image/item/" + Global::instance().getImg(gem->ICON);
            // TYPE counts from 1 and the table from 0, so TYPE 2 reads entry 1. A type outside 1
            // to 4 would read past the table and gets an empty word instead.
            const std::string attribute =
                gem->TYPE >= 1 && gem->TYPE <= 4 ? texts::get(kGemAttributes[gem->TYPE - 1]) : "";
            caption = gem->NAME + "\n" + attribute + "+" + std::to_string(gem->NUMBER);
        }
        // Both strings are still empty for an open hole without a gem, which then shows only the
        // button's own image.
        if (!icon.empty()) {
            auto picture = engine::Sprite::create(icon);
            picture->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            picture->setName("icon");
            // The picture is a child of the button, so half the button's size is its middle. The
            // caption below belongs to the popup and uses popup coordinates.
            picture->setPosition(hole->getContentSize().width / 2, hole->getContentSize().height / 2);
            if (gem) picture->setScale(0.8f);
            hole->addChild(picture);
        }
        if (!caption.empty()) {
            auto label = UITool::createLabel(caption, 18);
            label->setHorizontalAlignment(engine::TextHAlignment::Center);
            label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            label->setPosition(x, kCaptionY);
            addChild(label, 3);
        }
    }
}

void XQEquipLayer::BaoShiList(float bottom) {
    // First collects the candidates: stacks of mType 3 with at least one item left. Null entries
    // and used-up stacks are passed over.
    offered_.clear();
    for (const auto& [key, stack] : context_.data->PACKS_MSG)
        if (stack && stack->mType == 3 && stack->mItemNum > 0) offered_.push_back(key);
    auto list = engine::ListView::create(engine::Size(kListWidth, kListHeight));
    list->setName("gems");
    list->setBounceEnabled(false);
    list->setPosition(384 - kListWidth / 2, bottom);
    addChild(list, 3);
    // Whole division: a bag of 50 places gives 16 rows and 48 cells. Without a known bag size
    // there are no rows, and so no gems to choose.
    const int64_t rows = (context_.data->EQUIPS_MAX_SIZE.value_or(0)) / 3;
    auto weak = weakSelf<XQEquipLayer>();
    size_t next = 0;
    std::vector<int64_t> shown;
    for (int64_t r = 0; r < rows; ++r) {
        auto row = engine::Node::create();
        row->setContentSize(engine::Size(kListWidth, kRowHeight));
        for (float x : kCellX) {
            engine::NodePtr cell;
            // next moves on even when no cell can be made for the stack, so one bad stack costs a
            // single cell, which falls back to the empty box.
            if (next < offered_.size()) {
                const int64_t key = offered_[next++];
                // The callback keeps the stack's bag key, not its place in the list, so the choice
                // can be looked up again after the bag has changed.
                cell = UITool::createGoods(*context_.tables, *context_.data->PACKS_MSG[key], kit::onTap([weak, key] {
                                               if (auto s = weak.lock()) s->mGemIndex_ = key;
                                           }));
                if (cell) {
                    cell->setName("gem" + std::to_string(key));
                    // Only stacks that really got a cell are noted, so offered_ ends up matching
                    // what can be tapped.
                    shown.push_back(key);
                }
            }
            if (!cell) {
                auto empty = engine::Sprite::create("res/image/equip_box.png");
                empty->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
                cell = empty;
            }
            cell->setScale(kCellScale);
            cell->setPosition(x, kRowHeight / 2 + 8);
            row->addChild(cell);
        }
        list->pushBackCustomItem(row);
    }
    // Stacks beyond the cells are not listed.
    offered_ = std::move(shown);
}

engine::NodePtr XQEquipLayer::named(const std::string& name) const {
    for (const auto& c : getChildren())
        if (c->getName() == name) return c;
    // Gem cells sit two levels down, inside the rows of the list, so the search over direct
    // children above cannot find them.
    if (auto list = std::dynamic_pointer_cast<engine::ListView>(getChildByName("gems")))
        for (const auto& row : list->getItems())
            for (const auto& c : row->getChildren())
                if (c->getName() == name) return c;
    return nullptr;
}

void XQEquipLayer::onExit() {
    // The two events go out after the base class has finished the exit, and whether or not a hole
    // or gem was changed.
    engine::Layer::onExit();
    context_.applyEvent("updataPack");
    context_.applyEvent("showHero");
}

void XQEquipLayer::tapHole(int64_t hole) {
    const ItemRecord& item = *table_.data;
    // The closed test comes first, then the gem test, and what remains is an open, empty hole.
    // With two holes open and a gem in hole 1, a tap on 1 removes, on 2 inserts and on 3 opens.
    if (hole > item.mHoleCount) return DaKong(hole);
    if (item.mEmbedGem.count(hole)) return GemUnload(hole);
    InlaidGem(hole);
}

void XQEquipLayer::confirm(const std::string& message, std::function<void()> send) {
    auto box = ConfirmDialog::create(message);
    box->setName("confirm");
    // The box owns this callback, so a strong reference to the box inside it would form a cycle
    // and the box would not be freed.
    std::weak_ptr<ConfirmDialog> weakBox = box;
    box->setNobtn(kit::onTap([weakBox] {
        if (auto b = weakBox.lock()) b->close();
    }));
    // The box stays up until the reply rebuilds the popup; a second press, or one after
    // the request ran out of time, must not send again.
    auto sent = std::make_shared<bool>(false);
    // The flag is held through a pointer so that copies of the callback share it; a bool captured
    // by value would be separate in each copy and could not be changed in this lambda.
    box->setYesbtn(kit::onTap([sent, send] {
        if (*sent) return;
        *sent = true;
        send();
    }));
    // The box is a child of the popup, so removeAllChildren in rebuild takes it away together with
    // the rest.
    addChild(box, 20);
}

void XQEquipLayer::DaKong(int64_t hole) {
    const ItemRecord& item = *table_.data;
    if (playerLevel(context_) < kHoleLevel) {
        DialogTool::hint(kLevelHint);
        return;
    }
    // Only the next hole may be opened. With mHoleCount 1, a tap on hole 3 is turned down with a
    // hint that names hole 2.
    if (hole != item.mHoleCount + 1) {
        DialogTool::hintByStr(texts::format("socket_open_earlier_hole", {engine::Value(int64_t(item.mHoleCount + 1))}));
        return;
    }
    // The currency and the price serve only the question to the player; neither is part of the
    // request.
    const std::string currency = equipprices::holePaidInDiamonds(hole) ? texts::get("common_diamond") : texts::get("common_gold");
    const std::string message = texts::format(
        "socket_open_hole_confirm",
        {engine::Value(int64_t(DaKongPrice(item.mItemID, hole, context_))), engine::Value(currency)});
    auto weak = weakSelf<XQEquipLayer>();
    const int64_t key = table_.index;
    confirm(message, [context = context_, weak, key] {
        // The link is taken when the player agrees, not when the question appears, because it may
        // have gone in between.
        auto net = context.link.lock();
        if (!net) return;
        // The request names only the piece. The hole needs no number, as the test above lets
        // through no other than the next one.
        net->send(
            [weak](int, const engine::Value::List& values) {
                const bool ok = succeeded(values);
                if (!ok) DialogTool::hint(Errors::kGenericFailure);
                // Rebuilt after a failure too, because that is what removes the confirm box; ok
                // only decides whether the record is fetched again.
                if (auto s = weak.lock()) s->rebuild(ok);
            },
            MSG_ID::protoEquipgEquipHole, {engine::Value(key)});
    });
}

void XQEquipLayer::InlaidGem(int64_t hole) {
    // The remembered key is looked up afresh, so the test below sees the stack as it is now.
    // Without a choice the result is null and takes the same way out.
    auto stack = mGemIndex_ ? pack::live(context_.data->PACKS_MSG, *mGemIndex_) : nullptr;
    // A stack a push has used up meanwhile is no choice any more.
    if (!stack || stack->mType != 3 || stack->mItemNum <= 0) {
        mGemIndex_.reset();
        DialogTool::hint(kNoGemHint);
        return;
    }
    auto net = context_.link.lock();
    // Insertion has no confirm box and so no sent flag; this test is what stops a second tap from
    // sending while a reply is awaited.
    if (!net || net->hasPendingCallback(MSG_ID::protoAttachGem)) return;
    auto weak = weakSelf<XQEquipLayer>();
    // mGemIndex_ has a value here, since a missing choice left stack null above. The request gives
    // the piece's key, the gem stack's key and the hole, in that order.
    net->send(
        [weak](int, const engine::Value::List& values) {
            // A refusal leaves the popup and its choice as they are.
            if (!succeeded(values)) {
                DialogTool::hint(Errors::kGenericFailure);
                return;
            }
            // The rebuild also clears the gem choice through init, so the next insertion starts
            // with a new pick.
            if (auto s = weak.lock()) s->rebuild(true);
        },
        MSG_ID::protoAttachGem, {engine::Value(table_.index), engine::Value(*mGemIndex_), engine::Value(hole)});
}

void XQEquipLayer::GemUnload(int64_t hole) {
    auto weak = weakSelf<XQEquipLayer>();
    const int64_t key = table_.index;
    confirm(texts::get("socket_detach_confirm"), [context = context_, weak, key, hole] {
        auto net = context.link.lock();
        if (!net) return;
        // Unlike opening, removal sends the hole's number, because a gem may be taken out of
        // whichever hole holds one.
        net->send(
            [weak](int, const engine::Value::List& values) {
                const bool ok = succeeded(values);
                // The server's own words, whatever the outcome. Without any, the flag
                // decides: a refusal gets the generic words, a success none.
                const std::string said = values.size() >= 3 ? values[2].toText().value_or("") : "";
                if (!said.empty()) DialogTool::hintByStr(said);
                else if (!ok) DialogTool::hint(Errors::kGenericFailure);
                // Both outcomes rebuild the popup and so close the question; only a success takes
                // the new record.
                if (auto s = weak.lock()) s->rebuild(ok);
            },
            MSG_ID::protoDetachGem, {engine::Value(key), engine::Value(hole)});
    });
}

void XQEquipLayer::rebuild(bool take) {
    // When take is false, or the key is no longer in the mirror, the popup is painted from the
    // record it already holds.
    if (take)
        if (auto record = pack::live(context_.data->EQUIPS_MSG, table_.index)) table_.data = record;
    removeAllChildren();
    // init gets table_ itself, so its assignment changes nothing and the piece stays the same one.
    init(table_);
}

void registerXQEquipLayer() {
    // Opening needs a piece to work on, so the screen is registered through the helper that passes
    // a table to create.
    registerScreenClass("src.ui.packsack.XQEquipLayer", pack::openedWithTable<XQEquipLayer>("socket"));
}
