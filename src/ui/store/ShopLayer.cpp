/*
 * Builds the shared shop screen and runs its purchases. init lays out the whole screen from a list
 * of offers, buildCell turns one offer into a goods box with its price and a buy button or
 * sold-out label, and buy checks the player's money before sending the request. A confirmed
 * purchase and a refresh event both end in init again, so the screen is rebuilt rather than
 * patched. Callbacks that reach back to the layer hold it weakly, since a reply may come after the
 * shop has closed.
 */
#include "ui/store/ShopLayer.h"

#include "arenaprotocol.h"
#include "commonData/ComTag.h"
#include "commonData/Errors.h"
#include "commonData/GameData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "dialog/DialogTool.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "manager/CallManger.h"
#include "manager/UIManager.h"
#include "menu/ComMenuLayer.h"
#include "tools/ScreenKit.h"
#include "net/ServerLink.h"
#include "tools/Texts.h"
#include "tools/UITool.h"

namespace store {

namespace {

constexpr int kNoDiamonds = 120;
constexpr int kNoGold = 121;

// The 610 by 710 window on the canvas centre, its two strips and the grid between them.
constexpr float kFrameWidth = 610;
constexpr float kFrameHeight = 710;
constexpr float kTopStripY = 870;
constexpr float kBottomStripY = 262;
constexpr float kStripWidth = 560;
constexpr float kGridWidth = 568;
constexpr float kGridHeight = 540;
// Centre of the grid: its lower edge lies at 573 - 270 = 303 and its upper edge at 843, below the
// top strip's centre at 870.
constexpr float kGridY = 573;
constexpr float kCellWidth = kGridWidth / ShopLayer::kColumns;
// Two rows of 270 fill the grid height of 540 exactly, and four cells of 142 fill its width of
// 568. Changing one of these numbers means changing its partner.
constexpr float kRowHeight = 270;
constexpr float kBoxY = 185;
constexpr float kPriceY = 104;
constexpr float kBuyY = 46;

const char* kBuyImage = "res/image/jingjichang/jingjichang_goumaianniu.png";

}  // namespace

// Tries an already decoded array first, then decodes a raw value. If neither works the shop still
// opens, with an empty list and a line in the log.
std::vector<ShopOffer> ShopLayer::offersOf(const ScreenArgs& args) {
    if (auto typed = argAs<std::vector<ShopOffer>>(args, 0)) return *typed;
    if (auto v = argValue(args, 0))
        if (auto decoded = decodeOffers(*v)) return *decoded;
    engine::log("shop: opened without an offers array; the shop shows none");
    return {};
}

// Runs again on the same layer after a confirmed purchase or a refresh, so the old children and
// grid go before anything is added. The layer must already be owned by a shared_ptr, because
// shared_from_this is used throughout, and context_ must be set.
bool ShopLayer::init(std::vector<ShopOffer> offers) {
    setName(kind_.screen);
    removeAllChildren();
    grid_.reset();
    offers_ = std::move(offers);

    addBackdrop(shared_from_this(), context_);
    UITool::addComMenu(shared_from_this(), kMenuTab, &context_);
    if (auto menu = std::dynamic_pointer_cast<ComMenuLayer>(getChildByTag(COM_TAG.COM_MENU_TAG)))
        menu->closesOnTab(weak_from_this());
    addTopBoxes(shared_from_this(), context_);

    // The window is a child of this layer, so a strong reference in its close callback would form
    // a cycle and keep the shop alive.
    auto weak = weakSelf<ShopLayer>();
    kit::addWindow(shared_from_this(), {.width = kFrameWidth, .height = kFrameHeight, .guard = false,
                                        .title = texts::get(kind_.title),
                                        .onClose = [weak] {
                                            if (auto self = weak.lock()) self->close();
                                        },
                                        .closeInset = {16, 16}, .closeZ = 5});

    UITool::addTextBand(shared_from_this(), "res/image/conmmon_dian9bantoudiban1.png", kStripWidth, 48, kTopStripY,
                        texts::get(kind_.topText), 20);
    // A kind without bottom text gets neither the note nor the refresh button.
    if (kind_.bottomText) {
        UITool::addBand(shared_from_this(), "res/image/conmmon_dian9bantoudiban1.png", kStripWidth, 76, kBottomStripY);
        auto note = UITool::createLabel(texts::get(kind_.bottomText), 20);
        note->setAnchorPoint(engine::Vec2(0, 0.5f));
        note->setPosition(384 - kStripWidth / 2 + 20, kBottomStripY);
        addChild(note, 2);
        // The type and the context are copied into the tap handler, which therefore needs nothing
        // from the layer.
        const int64_t type = kind_.type;
        auto refresh = kit::imageButton("res/image/backpack/dazao_shuaxinanniu.png", "refresh",
                                        [context = context_, type] { kit::open(context, "shuaxinshop", {type}); });
        refresh->setPosition(384 + kStripWidth / 2 - 80, kBottomStripY);
        addChild(refresh, 2);
    }

    grid_ = engine::ListView::create(engine::Size(kGridWidth, kGridHeight));
    grid_->setName("grid");
    grid_->setBounceEnabled(false);
    grid_->setPosition(384 - kGridWidth / 2, kGridY - kGridHeight / 2);
    addChild(grid_, 2);
    // The stocked shops always show eight places, an empty cell where the server sent no
    // offer; the gold shop shows as many rows as its offers fill.
    const size_t places = kind_.stocked ? kStockedOffers : offers_.size();
    // With six gold offers, first takes the values 0 and 4, and std::min ends the second row after
    // index 5, so a short last row is not padded with empty cells.
    for (size_t first = 0; first < places; first += kColumns) {
        auto row = engine::Node::create();
        row->setContentSize(engine::Size(kGridWidth, kRowHeight));
        for (size_t i = first; i < std::min(places, first + kColumns); ++i) {
            engine::NodePtr cell = buildCell(i);
            // The name carries the place in the whole list, not in the row; cellPart finds cells
            // by it.
            cell->setName("cell" + std::to_string(i));
            cell->setPosition(float(i - first) * kCellWidth, 0);
            row->addChild(cell);
        }
        grid_->pushBackCustomItem(row);
    }
    return true;
}

// Looks the goods up in two steps: the offer's pool row, then the equipment or prop row it points
// to, with kind_.props deciding which table is asked. A place past the end of the offers, an offer
// without a pool row and goods without a table row all give an empty box with no price and no buy
// button.
engine::NodePtr ShopLayer::buildCell(size_t index) {
    auto cell = engine::Node::create();
    cell->setContentSize(engine::Size(kCellWidth, kRowHeight));
    const float x = kCellWidth / 2;
    const ShopOffer* offer = index < offers_.size() ? &offers_[index] : nullptr;
    const ShopInfoRow* row = offer ? poolRow(*offer, *context_.tables) : nullptr;
    const EquipInfoRow* equip = row && !kind_.props ? context_.tables->EquipInfo.find(row->EQUIP_ID) : nullptr;
    const PropInfoRow* prop = row && kind_.props ? context_.tables->PropInfo.find(row->ITEM_ID) : nullptr;
    if (!equip && !prop) {
        // Only goods missing from their table are logged. The message is keyed by item id, because
        // the same cell is built again with each init.
        if (row) engine::logOnce("shop.goods." + offer->ItemId, "shop: the goods of " + offer->ItemId + " have no row");
        auto empty = engine::Sprite::create("res/image/equip_box.png");
        empty->setName("empty");
        empty->setPosition(x, kBoxY);
        cell->addChild(empty);
        return cell;
    }

    engine::NodePtr box;
    if (equip) {
        ItemRecord item;
        item.mType = 1, item.mItemID = equip->ID, item.mColor = equip->COLOR, item.mItemNum = 1;
        // Copied because offer points into offers_, which the next init replaces.
        const std::string key = offer->ItemId;
        box = UITool::createGoods(*context_.tables, item,
                                  kit::onTap([context = context_, key] { kit::open(context, "storequipsx", {key}); }));
    } else {
        // A prop box shows the offer's State as its count and, unlike an equipment box, gets no
        // preview on tap.
        ItemRecord item;
        item.mType = 2, item.mItemID = prop->ID, item.mColor = prop->COLOR, item.mItemNum = offer->State;
        box = UITool::createGoods(*context_.tables, item);
    }
    if (box) {
        box->setName("box");
        box->setScale(0.9f);
        box->setPosition(x, kBoxY);
        cell->addChild(box);
    }

    // buy repeats this test, and the two must stay alike, or the price shown would not be the one
    // checked. Props cost diamonds, a discount offer costs what the offer says, and other
    // equipment costs gold.
    const bool diamonds = kind_.props || (kind_.type == kDiscountShop && offer->paidInDiamonds());
    auto icon =
        engine::Sprite::create(diamonds ? "res/image/conmmon_zuanshiicon.png" : "res/image/conmmon_jinbiicon.png");
    icon->setPosition(x - 30, kPriceY);
    cell->addChild(icon);
    auto price = UITool::createLabel(diamonds ? row->DIAMOND : row->GLOD, 22);
    price->setName("price");
    price->setAnchorPoint(engine::Vec2(0, 0.5f));
    price->setPosition(x - 8, kPriceY);
    cell->addChild(price);

    // A sold-out offer keeps its box and price; the label takes the button's place.
    if (offer->soldOut()) {
        auto soldOut = UITool::createLabel(texts::get("common_sold_out"), 30);
        soldOut->setName("soldOut");
        soldOut->setTextColor(engine::Color4B(255, 90, 70, 255));
        soldOut->setPosition(x, kBuyY);
        cell->addChild(soldOut);
    } else {
        auto weak = weakSelf<ShopLayer>();
        auto buyButton = kit::imageButton(kBuyImage, "buy", [weak, index] {
            if (auto self = weak.lock()) self->buy(index);
        });
        buyButton->setPosition(x, kBuyY);
        cell->addChild(buyButton);
    }
    return cell;
}

// The index dates from when the cell was built, so the offer, its pool row and the player record
// are looked up afresh. If one is missing, the offer is sold out or there is no link, the tap does
// nothing; too little money gives a hint.
void ShopLayer::buy(size_t index) {
    if (index >= offers_.size()) return;
    const ShopOffer& offer = offers_[index];
    const ShopInfoRow* row = poolRow(offer, *context_.tables);
    const PlayerRecord* p = context_.data->USER_MSG ? &*context_.data->USER_MSG : nullptr;
    if (!row || !p || offer.soldOut()) return;
    const bool diamonds = kind_.props || (kind_.type == kDiscountShop && offer.paidInDiamonds());
    // Having exactly the price is enough: with 500 gold an offer of 500 is sent, with 499 the hint
    // appears.
    if (diamonds ? p->mDiamond < row->DIAMOND : p->mGold < row->GLOD) {
        DialogTool::hint(diamonds ? kNoDiamonds : kNoGold);
        return;
    }
    auto net = context_.link.lock();
    if (!net) return;
    // The goods kind and the currency are the offer's own; the server holds them against
    // the offer it dealt.
    const int64_t goodsKind = kind_.props ? 2 : 1;
    const int64_t currency = diamonds ? 2 : 1;
    auto weak = weakSelf<ShopLayer>();
    // Copied out for the reply, since the reference to the offer may no longer be valid by then.
    const int64_t position = offer.position;
    net->send(
        [weak, position](int, const engine::Value::List& values) {
            // An empty reply or a boolean in first place counts as a failure; only a value that
            // toInt reads as 1 confirms the purchase.
            const bool bought = !values.empty() && !values[0].isBool() && values[0].toInt() == 1;
            if (!bought) {
                // Shown before the layer is looked at, so the player learns of a failure even
                // after leaving the shop.
                DialogTool::hint(Errors::kGenericFailure);
                return;
            }
            auto self = weak.lock();
            if (!self) return;
            // Works on a copy, because init takes a complete list and replaces offers_ with it. In
            // a stocked shop a State of 3 becomes 2 and 0 stays 0; in the gold shop it drops
            // straight to 0.
            std::vector<ShopOffer> offers = self->offers_;
            for (ShopOffer& o : offers)
                if (o.position == position) o.State = self->kind_.stocked ? std::max<int64_t>(o.State - 1, 0) : 0;
            self->init(std::move(offers));
        },
        MSG_ID::protoShopBuy,
        {engine::Value(kind_.type), engine::Value(position), engine::Value(goodsKind), engine::Value(offer.ItemId),
         engine::Value(currency)});
}

void ShopLayer::close() {
    // The parent may hold the last reference, and context_ is still needed after the removal to
    // open the hub.
    auto keep = shared_from_this();
    removeFromParent();
    kit::open(context_, "store");
}

// An empty part returns the cell itself. Before the grid exists, or for a place not shown, the
// result is null.
engine::NodePtr ShopLayer::cellPart(size_t place, const std::string& part) const {
    if (!grid_) return nullptr;
    const std::string name = "cell" + std::to_string(place);
    for (const auto& row : grid_->getItems())
        for (const auto& cell : row->getChildren())
            if (cell->getName() == name) return part.empty() ? cell : cell->getChildByName(part);
    return nullptr;
}

// Empty cells count too, so a stocked shop gives 8 however many offers it was dealt.
size_t ShopLayer::cells() const {
    size_t n = 0;
    if (grid_)
        for (const auto& row : grid_->getItems()) n += row->getChildren().size();
    return n;
}

// Listens for new offers only while on the scene, and only if the kind names an event. Arguments
// that do not decode leave the present offers standing.
void ShopLayer::onEnter() {
    engine::Layer::onEnter();
    auto calls = context_.events.lock();
    if (!calls || !kind_.refreshEvent) return;
    auto self = std::static_pointer_cast<ShopLayer>(shared_from_this());
    std::weak_ptr<ShopLayer> weak = self;
    calls->registerFn(kind_.refreshEvent, std::weak_ptr<void>(self), [weak](const CallManger::Args& args) {
        auto s = weak.lock();
        if (!s) return;
        auto offers = args.empty() ? std::nullopt : decodeOffers(args[0]);
        if (!offers) return;
        s->init(std::move(*offers));
    });
}

// Uses the same event name and owner as the registration in onEnter, so the two must change
// together.
void ShopLayer::onExit() {
    if (auto calls = context_.events.lock(); calls && kind_.refreshEvent)
        calls->unRegisterFn(kind_.refreshEvent, std::weak_ptr<void>(shared_from_this()));
    engine::Layer::onExit();
}

}  // namespace store
