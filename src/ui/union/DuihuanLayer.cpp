/*
 * Shows the guild store as a popup and carries out its purchases. init turns the player's stock
 * into cells_ once, and redraw rebuilds the visible part from cells_ and detail_ as often as
 * needed. A purchase is sent without waiting for an answer, counted in the player record and drawn
 * at once; then a fresh guild detail is requested, which replaces detail_ and causes another
 * redraw. Cells, their nodes and the buy callbacks share one index, so their order must stay the
 * same.
 */
#include "ui/union/DuihuanLayer.h"

#include <algorithm>

#include "arenaprotocol.h"
#include "commonData/Errors.h"
#include "commonData/GameData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "dialog/DialogTool.h"
#include "dialog/KillMessageDialog.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "tools/ScreenKit.h"
#include "tools/UITool.h"
#include "ui/union/UnionWidgets.h"
#include "tools/Texts.h"

namespace {

constexpr float kFrameWidth = 720;
constexpr float kFrameHeight = 860;
constexpr float kFrameY = 560;
// The board is 100 high, so it covers 855 to 955 and leaves 20 above the list's top at 835.
constexpr float kBoardY = 905;
constexpr float kListWidth = 680;
constexpr float kListTop = 835;
constexpr float kListBottom = 150;
constexpr float kRowHeight = 210;
// The columns share the list's width evenly, so kColumns can change without touching the cell
// layout.
constexpr float kCellWidth = kListWidth / DuihuanLayer::kColumns;

}  // namespace

// The context is set before init, which reads the stock and the tables through it.
std::shared_ptr<DuihuanLayer> DuihuanLayer::create(UnionDetail detail, const ScreenContext& context) {
    auto layer = std::make_shared<DuihuanLayer>();
    layer->context_ = context;
    layer->init(std::move(detail));
    return layer;
}

bool DuihuanLayer::init(UnionDetail detail) {
    setName("DuihuanLayer");
    detail_ = std::move(detail);
    cells_ = cellsOfStock();
    // The store lies over the guild home: nothing of the home may take a touch through it.
    addChild(KillMessageDialog::create());
    // Needs detail_ and cells_ filled, as redraw only reads them.
    redraw();
    return true;
}

// Joins each stock entry with its store row and then with the item's own row. An entry that fails
// either lookup is left out and logged once for its key, so one bad entry doesn't empty the store.
// Without a player record the result is empty.
std::vector<DuihuanLayer::Cell> DuihuanLayer::cellsOfStock() const {
    std::vector<Cell> cells;
    if (!context_.data->USER_MSG) return cells;
    for (const auto& [key, stock] : context_.data->USER_MSG->mUnionShopTable) {
        const UnionStoreInfoRow* entry = context_.tables->UnionStoreInfo.find(key);
        if (!entry) {
            engine::logOnce("guild-store-entry-" + key, "guild store: the stock names no store entry " + engine::peerText(key) + "; left out");
            continue;
        }
        Cell c;
        c.key = key;
        // This number orders the cells, names their nodes and identifies the entry in the buy
        // message. The count comes from the player's stock, the price from the table.
        c.id = entry->ID;
        c.number = stock.number;
        c.price = entry->PRICE;
        // The store row decides which table the stock's item id is looked up in; the other table
        // isn't tried when the lookup fails.
        if (entry->sellsProp()) {
            const PropInfoRow* prop = context_.tables->PropInfo.find(stock.itemid);
            if (!prop) {
                engine::logOnce("guild-store-item-" + key, "guild store: " + engine::peerText(key) + " offers the unknown prop " +
                                                               engine::peerText(stock.itemid) + "; left out");
                continue;
            }
            // Kind 2 is a prop and kind 1 equipment. The kind serves both as the type of the drawn
            // item and as a value in the buy message.
            c.kind = 2, c.itemId = prop->ID, c.color = prop->COLOR;
        } else {
            const EquipInfoRow* piece = context_.tables->EquipInfo.find(stock.itemid);
            if (!piece) {
                engine::logOnce("guild-store-item-" + key, "guild store: " + engine::peerText(key) + " offers the unknown equipment " +
                                                               engine::peerText(stock.itemid) + "; left out");
                continue;
            }
            c.kind = 1, c.itemId = piece->ID, c.color = piece->COLOR;
        }
        cells.push_back(c);
    }
    // The ids compare as numbers, so 2 comes before 10, which the text keys would not ensure.
    // Equal ids keep the order of the stock.
    std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.id < b.id; });
    return cells;
}

// Looks the player up in the given detail, which need not be detail_. A player who isn't among its
// members has 0.
int64_t DuihuanLayer::contributionIn(const UnionDetail& detail) const {
    int64_t self = guild::playerEntityId(*context_.data);
    auto it = detail.mMember.find(self);
    return it == detail.mMember.end() ? 0 : it->second.mContribute;
}

// All that is drawn hangs under build_, so removing that one node clears the old drawing. The
// layer and its touch guard stay.
void DuihuanLayer::redraw() {
    if (build_) build_->removeFromParent();
    build_ = engine::Node::create();
    build_->setName("build");
    // Placed above the guard that init added to the layer, so the store's own buttons stay within
    // reach.
    addChild(build_, 1);
    // Refilled below with one node per cell, sold out or not, so index i means the same cell here
    // and in cells_. Old nodes left in would make buyButton return buttons no longer on screen.
    cellNodes_.clear();

    // The store lies over the guild home, whose bottom menu stays.
    auto title = UITool::createLabel(texts::get("guild_exchange_title"), 30);
    kit::addScreenFrame(context_, build_, title, {.menu = false});

    // The callbacks belong to nodes this layer owns; a strong pointer in them would keep the layer
    // alive.
    auto weak = weakSelf<DuihuanLayer>();
    kit::addWindow(build_, {.width = kFrameWidth, .height = kFrameHeight, .centre = {384, kFrameY}, .guard = false,
                            .onClose = kit::removeWhenAlive(weak), .closeInset = guild::kCloseInset, .closeZ = 2});

    auto board = UITool::create9Sprite(guild::kPlate, 640, 100);
    board->setPosition(384, kBoardY);
    build_->addChild(board);
    // Membership only chooses the note under the contribution. The cells and their buttons are
    // drawn either way.
    bool member = detail_.mMember.count(guild::playerEntityId(*context_.data)) > 0;
    auto have = kit::label(texts::get("guild_exchange_contribution") + std::to_string(contribution()), 26, 100,
                            kBoardY + 22, 0);
    have->setName("contribution");
    build_->addChild(have);
    auto icon = engine::Sprite::create("res/image/conmmon_weiwangicon.png");
    // Placed by the label's measured width so that it follows the number: a label 200 wide puts
    // the icon at 100 + 200 + 26 = 326.
    icon->setPosition(100 + have->getContentSize().width + 26, kBoardY + 22);
    build_->addChild(icon);
    build_->addChild(kit::label(member ? texts::get("guild_exchange_note") : texts::get("guild_exchange_no_member"),
                                 22, 100, kBoardY - 22, 0));

    list_ = engine::ListView::create(engine::Size(kListWidth, kListTop - kListBottom));
    list_->setBounceEnabled(false);
    list_->setPosition(384 - kListWidth / 2, kListBottom);
    list_->setName("list");
    build_->addChild(list_);

    engine::NodePtr row;
    for (size_t i = 0; i < cells_.size(); ++i) {
        // True for the first cell, so row is set before it is used. The last row may stay partly
        // empty.
        if (i % kColumns == 0) {
            row = engine::Node::create();
            row->setContentSize(engine::Size(kListWidth, kRowHeight));
            list_->pushBackCustomItem(row);
        }
        const Cell& c = cells_[i];
        auto cell = engine::Node::create();
        cell->setName("cell" + std::to_string(c.id));
        cell->setContentSize(engine::Size(kCellWidth, kRowHeight));
        cell->setPosition(float(i % kColumns) * kCellWidth, 0);
        row->addChild(cell);
        cellNodes_.push_back(cell);
        // 8 less than the cell each way leaves a 4 wide margin on every side.
        auto ground = UITool::create9Sprite(guild::kPlate, kCellWidth - 8, kRowHeight - 8);
        ground->setPosition(kCellWidth / 2, kRowHeight / 2);
        cell->addChild(ground);

        // A temporary record, filled only so that the shared item drawing can be used. If that
        // gives no node, the cell keeps its price and button without a picture.
        ItemRecord item;
        item.mType = c.kind;
        item.mItemID = c.itemId;
        item.mColor = c.color;
        item.mItemNum = c.number;
        if (auto goods = UITool::createGoods(*context_.tables, item)) {
            goods->setName("goods");
            goods->setPosition(kCellWidth / 2, 152);
            cell->addChild(goods);
        }
        auto price = engine::Sprite::create("res/image/conmmon_weiwangicon.png");
        price->setScale(0.7f);
        price->setPosition(kCellWidth / 2 - 38, 60);
        cell->addChild(price);
        cell->addChild(kit::label(std::to_string(c.price), 20, kCellWidth / 2 - 20, 60, 0));
        // The sold-out text takes the button's place, and the continue leaves the cell without a
        // "buy" child.
        if (c.number <= 0) {
            auto sold = kit::label(texts::get("common_sold_out"), 22, kCellWidth / 2, 24);
            sold->setName("soldOut");
            sold->setTextColor(engine::Color4B(240, 80, 60, 255));
            cell->addChild(sold);
            continue;
        }
        auto buyIt = kit::imageButton("res/image/gonghui/gonghui_duihuananniu.png", "buy", [weak, i] {
            if (auto s = weak.lock()) s->buy(i);
        });
        buyIt->setScale(0.7f);
        buyIt->setPosition(kCellWidth / 2, 24);
        cell->addChild(buyIt);
    }
}

// The index is checked because it comes from a callback or a caller, and the player record because
// the purchase is counted in it below.
void DuihuanLayer::buy(size_t index) {
    if (index >= cells_.size() || !context_.data->USER_MSG) return;
    const Cell c = cells_[index];
    // A contribution equal to the price is enough: 50 buys an item at 50. With less, only the hint
    // appears and nothing is sent.
    if (contribution() < c.price) {
        DialogTool::hint(281);
        return;
    }
    // The cell's own item: what the player saw is what the message names.
    kit::notify(context_, MSG_ID::protoUnionBuyItem,
                {engine::Value(context_.data->GET_UNION_INDEX), engine::Value(c.id), engine::Value(c.kind),
                 engine::Value(c.itemId)});
    // Counted without waiting for an answer, and before redraw so that the drawing follows the
    // changed record.
    context_.data->USER_MSG->mUnionStoreItem[c.id] += 1;
    redraw();
    auto weak = weakSelf<DuihuanLayer>();
    guild::requestDetail(context_, [weak](std::optional<UnionDetail> fresh) {
        if (!fresh) {
            engine::log("guild store: the fresh guild detail is unusable; the store keeps its drawing");
            return;
        }
        auto self = weak.lock();
        // A store closed before the answer came has no parent and is left alone, even if something
        // still holds it.
        if (!self || !self->getParent()) return;
        // Assigned before redraw, which takes the membership from detail_. The cells are not
        // collected again.
        self->detail_ = std::move(*fresh);
        self->redraw();
    });
}

// Null for an index past the end and for a sold-out cell, which has no button.
engine::ButtonPtr DuihuanLayer::buyButton(size_t cell) const {
    if (cell >= cellNodes_.size()) return nullptr;
    return std::dynamic_pointer_cast<engine::Button>(cellNodes_[cell]->getChildByName("buy"));
}

engine::NodePtr DuihuanLayer::cellNode(size_t cell) const { return cell < cellNodes_.size() ? cellNodes_[cell] : nullptr; }
