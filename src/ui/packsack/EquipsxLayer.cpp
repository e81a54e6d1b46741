/*
 * Builds the popup once in init from a shared item record and turns its buttons into screen
 * switches or server requests. create has to find the equipment row first, because init
 * dereferences that row unchecked. Button callbacks hold the popup weakly; the sale's reply
 * handler also copies the context and bag key, so it can update the mirror after the popup has
 * gone. Following on, taking off and replacing close the popup at once, whereas a sale closes it
 * when the reply confirms.
 */
#include "ui/packsack/EquipsxLayer.h"

#include <algorithm>
#include <functional>
#include <string>

#include "arenaprotocol.h"
#include "commonData/Errors.h"
#include "commonData/GameData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "net/ServerLink.h"
#include "dialog/DialogTool.h"
#include "tools/ScreenKit.h"
#include "tools/UITool.h"
#include "ui/packsack/PackTools.h"
#include "tools/Texts.h"

namespace {

constexpr float kFrameWidth = 600;
constexpr float kFrameHeight = 760;
// The item box at the upper left with its stars; the holes under it.
constexpr float kBoxX = 170;
constexpr float kBoxY = 830;
constexpr float kStarStep = 18;
// Star positions are measured inside the item box, since the stars are its children; the hole
// positions below are in the popup's own coordinates.
constexpr float kStarY = 8;
constexpr float kHoleY = 722;
constexpr float kHoleStep = 40;
constexpr float kGemScale = 0.34f;
// The name line and the seven rows of label and value beside the box.
constexpr float kTextX = 270;
constexpr float kValueX = 400;
constexpr float kNameY = 880;
constexpr float kFirstRowY = 830;
constexpr float kRowStep = 42;
// Socket, enhance and refine in a column on the left; sell, or take off over replace, on
// the right.
constexpr float kLeftButtonX = 190;
constexpr float kLeftButtonY[3] = {450, 370, 290};
constexpr float kRightButtonX = 578;
constexpr float kTakeOffY = 410;
constexpr float kReplaceY = 310;
constexpr float kSellY = 370;

// Text keys of the slot names.
const char* const kSlotNames[] = {"equip_slot_main_hand", "equip_slot_off_hand", "equip_slot_clothes",
                                  "equip_slot_trousers",  "equip_slot_ring",     "equip_slot_necklace"};

}  // namespace

std::shared_ptr<EquipsxLayer> EquipsxLayer::create(int64_t index, std::shared_ptr<ItemRecord> data,
                                                   const ScreenContext& context) {
    // The null test comes first so that the row lookup can read the id. A null record is logged
    // under id 0.
    if (!data || !context.tables->EquipInfo.find(data->mItemID)) {
        engine::logOnce("equipsx.row." + std::to_string(data ? data->mItemID : 0),
                        "equipment detail: no equipment row; nothing opened");
        return nullptr;
    }
    auto layer = std::make_shared<EquipsxLayer>();
    // The context has to be in place before init, which reads the tables through it.
    layer->context_ = context;
    layer->init(index, std::move(data));
    return layer;
}

// Holes count from 1, and the hole count is tested before the gem map: with two holes opened, hole
// 3 gives null even if the map holds an entry for it. The picture is the same for whichever gem is
// set, so the id matters just for the row check.
engine::NodePtr EquipsxLayer::CreateGemIcon(int64_t hole, const ItemRecord& data, const ScreenContext& context) {
    if (hole < 1 || hole > data.mHoleCount) return nullptr;
    auto it = data.mEmbedGem.find(hole);
    if (it == data.mEmbedGem.end() || !context.tables->GemInfo.find(it->second)) return nullptr;
    auto gem = engine::Sprite::create("res/image/backpack/baoshi_1_2.png");
    gem->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    gem->setScale(kGemScale);
    return gem;
}

bool EquipsxLayer::init(int64_t index, std::shared_ptr<ItemRecord> data) {
    setName("EquipsxLayer");
    index_ = index;
    data_ = std::move(data);
    const ItemRecord& item = *data_;
    // Safe to dereference because create has already found this row; calling init with an
    // unchecked record would break that.
    const EquipInfoRow& row = *context_.tables->EquipInfo.find(item.mItemID);

    // The buttons are children of this popup, so a strong pointer in their callbacks would form a
    // cycle and keep it alive after removal.
    auto weak = weakSelf<EquipsxLayer>();
    // Turns a member function without arguments into a callback that does nothing once the popup
    // is gone.
    auto act = [weak](void (EquipsxLayer::*method)()) {
        return [weak, method] {
            if (auto self = weak.lock()) ((*self).*method)();
        };
    };
    kit::addWindow(shared_from_this(), {.width = kFrameWidth, .height = kFrameHeight,
                                        .title = texts::get("equip_detail_title"),
                                        .onClose = act(&EquipsxLayer::close), .innerPanel = true});

    auto box = UITool::createGoods(*context_.tables, item);
    box->setPosition(kBoxX, kBoxY);
    addChild(box);
    // Clamped so that a record with an odd star count draws between none and five.
    const int64_t stars = std::clamp<int64_t>(item.mStar, 0, 5);
    for (int64_t s = 0; s < stars; ++s) {
        auto star = engine::Sprite::create("res/image/backpack/zhuangbei_suoluexing.png");
        star->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        // Centres the row on x 48 of the box whatever the count: three stars stand at 30, 48 and
        // 66, a single one at 48.
        star->setPosition(48 + (float(s) - float(stars - 1) / 2) * kStarStep, kStarY);
        box->addChild(star, 2);
    }
    const int64_t holes = std::clamp<int64_t>(item.mHoleCount, 0, 4);
    for (int64_t h = 1; h <= holes; ++h) {
        auto hole = engine::Sprite::create("res/image/backpack/beibao_baoshikongsuoluetu.png");
        hole->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        hole->setName("hole" + std::to_string(h));
        // The row is centred on the box for four holes, at x 110, 150, 190 and 230. Fewer holes
        // still start at 110 and leave the right end empty.
        hole->setPosition(kBoxX + (float(h) - 2.5f) * kHoleStep, kHoleY);
        if (auto gem = CreateGemIcon(h, item, context_)) {
            gem->setName("gem");
            // The gem is a child of the hole picture, so half the hole's size puts it in the
            // middle.
            gem->setPosition(hole->getContentSize().width / 2, hole->getContentSize().height / 2);
            hole->addChild(gem);
        }
        addChild(hole);
    }

    addChild(kit::label(row.NAME + "+" + std::to_string(item.mQiangHua), 26, kTextX, kNameY, 0));
    const int64_t score = UITool::EquipMainCount(item);
    // The gain shown in brackets is the distance from the present score to the maximum: 120 now
    // with a maximum of 200 reads "120(+80)".
    const int64_t gain = UITool::EquipMaxMainCount(item) - score;
    // TYPE counts from 1 and the name array from 0, so TYPE 3 reads entry 2, the clothes key. A
    // TYPE outside 1 to 6 gives an empty label instead of reading past the array.
    const std::string slotName = row.TYPE >= 1 && row.TYPE <= 6 ? texts::get(kSlotNames[row.TYPE - 1]) : "";
    const std::pair<std::string, std::string> rows[] = {
        {slotName, ""},
        {texts::get("equip_score"), std::to_string(score) + "(+" + std::to_string(gain) + ")"},
        {texts::get("equip_main_attribute"),
         UITool::EquipMainAttributeQiangHua(item, item.mQiangHua).toText().value_or("")},
        {texts::get("attr_strength"), std::to_string(item.mLiliang)},
        {texts::get("attr_agility"), std::to_string(item.mMinjie)},
        {texts::get("attr_intellect"), std::to_string(item.mZhili)},
        {texts::get("attr_stamina"), std::to_string(item.mNaili)},
    };
    float y = kFirstRowY;
    for (const auto& [label, value] : rows) {
        addChild(kit::label(label, 24, kTextX, y, 0));
        // An empty value gets no label, but y still moves down, so the later rows keep their
        // places. The seven rows run from y 830 to 578.
        if (!value.empty()) addChild(kit::label(value, 24, kValueX, y, 0));
        y -= kRowStep;
    }

    struct Action {
        const char* image;
        const char* name;
        std::function<void()> press;
        bool shown;
        float x, y;
    };
    std::weak_ptr<EquipsxLayer> w = weak;
    // A wearer of 0 means the piece lies in the bag. This picks between the two sets on the right,
    // so sell never shares the column with take off and replace.
    const bool inBag = item.mID == 0;
    // The first three entries need their own lambdas because followOn takes a screen key, which
    // act cannot pass.
    const Action actions[] = {
        {"res/image/backpack/beibao_xiangqiananniu.png", "socket",
         [w] { if (auto s = w.lock()) s->followOn("equipxq"); }, true, kLeftButtonX, kLeftButtonY[0]},
        {"res/image/backpack/beibao_qianghuaanniu.png", "enhance",
         [w] { if (auto s = w.lock()) s->followOn("equipqh"); }, true, kLeftButtonX, kLeftButtonY[1]},
        {"res/image/backpack/beibao_xiliananniu.png", "refine",
         [w] { if (auto s = w.lock()) s->followOn("equipxl"); }, item.mStar > 1, kLeftButtonX, kLeftButtonY[2]},
        {"res/image/backpack/beibao_maichuanniu.png", "sell", act(&EquipsxLayer::sell), inBag, kRightButtonX, kSellY},
        {"res/image/skill/jineng_xiexiaanniu.png", "takeOff", act(&EquipsxLayer::takeOff), !inBag, kRightButtonX,
         kTakeOffY},
        {"res/image/backpack/beibao_genghuananniu.png", "replace", act(&EquipsxLayer::replace), !inBag,
         kRightButtonX, kReplaceY},
    };
    for (const Action& a : actions) {
        if (!a.shown) continue;
        auto button = kit::imageButton(a.image, a.name, a.press);
        button->setPosition(a.x, a.y);
        addChild(button);
    }
    return true;
}

// Searches direct children and returns the first match, so a gem picture has to be reached through
// its hole.
engine::NodePtr EquipsxLayer::named(const std::string& name) const {
    for (const auto& c : getChildren())
        if (c->getName() == name) return c;
    return nullptr;
}

void EquipsxLayer::close() { removeFromParent(); }

// The next popup gets the same shared record, not a copy, so what it changes there is seen by
// other holders of the record. The button callback's locked pointer keeps this object alive
// through close.
void EquipsxLayer::followOn(const char* key) {
    kit::open(context_, key, {EquipFollowOn{index_, data_}});
    close();
}

// Without a server link nothing happens. The request carries a list holding one key, hence the
// nested list in the arguments.
void EquipsxLayer::sell() {
    auto net = context_.link.lock();
    if (!net) return;
    auto weak = weakSelf<EquipsxLayer>();
    const int64_t key = index_;
    net->send(
        [context = context_, weak, key](int, const engine::Value::List& values) {
            // A status other than 1 leaves both the mirror and the popup as they were, so the
            // player can try again.
            if (pack::status(values, 0) != 1) {
                DialogTool::hint(Errors::kGenericFailure);
                return;
            }
            // The server sold the piece under this popup's own key; that key alone goes.
            context.data->EQUIPS_MSG.erase(key);
            // Sent after the erase, so a listener that reads the map no longer finds the sold
            // piece.
            context.applyEvent("updataPack");
            if (auto self = weak.lock()) self->close();
        },
        MSG_ID::protoSellItem, {engine::Value(engine::Value::List{engine::Value(key)})});
}

// Unlike a sale, this changes the shared record at once and sends with a null reply handler. The
// wearer has to be cleared before "showHero" goes out, so that listeners reading the record find
// the piece unworn.
void EquipsxLayer::takeOff() {
    data_->mID = 0;
    if (auto net = context_.link.lock())
        net->send(nullptr, MSG_ID::protoChangeItemPos, {engine::Value(index_), engine::Value(0)});
    context_.applyEvent("showHero");
    close();
}

void EquipsxLayer::replace() {
    const EquipInfoRow* row = context_.tables->EquipInfo.find(data_->mItemID);
    // Passes the wearer, the slot type, the bag key and the record, in that order. The slot falls
    // back to 0 if the row cannot be found.
    kit::open(context_, "selectEquip", {data_->mID, int64_t(row ? row->TYPE : 0), index_, data_});
    close();
}

// Ties the screen name to EQUIPS_MSG, the same map that sell erases from.
void registerEquipsxLayer() {
    registerScreenClass("src.ui.packsack.EquipsxLayer",
                        pack::openedWithItem<EquipsxLayer>("equipment detail", &GameData::EQUIPS_MSG));
}
