/*
 * Shows the arena as three tabs, challenge, ranking and exchange, which take turns in one content
 * node that is thrown away and rebuilt at each change. The screen starts from a decoded list
 * record, while counts and prestige are read from the shared player record whenever a tab is
 * drawn. Button actions send a request, and the reply handler first updates the shared data, then
 * looks whether the screen still stands before it redraws. An event from outside marks the screen
 * for a reload, which opens it anew instead of patching its rows.
 */
#include "ui/pvp/PvpLayer.h"

#include <algorithm>

#include "arenaprotocol.h"
#include "commonData/ArenaRecords.h"
#include "commonData/CombatData.h"
#include "commonData/CombatKinds.h"
#include "commonData/Errors.h"
#include "commonData/GameData.h"
#include "commonData/Records.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "dialog/DialogTool.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "manager/CallManger.h"
#include "manager/ScreenClass.h"
#include "tools/ScreenKit.h"
#include "net/ServerLink.h"
#include "net/Refusal.h"
#include "tools/GameTool.h"
#include "tools/LuaTool.h"
#include "tools/Texts.h"
#include "tools/UITool.h"

namespace {

constexpr int kChallengeMode = 1;
// Sent with the ranking request and compared with the second value of its reply, so an answer for
// another board is told apart.
constexpr int kRankingType = 2;
// The status both the purchase and the exchange reply carry as their second value on success; any
// other value, or none, counts as a failure.
constexpr int kBoughtStatus = 1;
constexpr float kRowWidth = 600;
constexpr float kRowHeight = 110;
constexpr float kBarY = 200;
constexpr float kRankListWidth = 600;
constexpr float kRankListHeight = 800;
constexpr float kRankCellHeight = 120;
constexpr float kShopWidth = 660;
constexpr float kShopHeight = 690;
// Three rows of 230 fill the shop's height of 690 exactly; further rows are reached by scrolling.
constexpr float kShopRowHeight = 230;
constexpr float kShopTop = 925;
// A count beyond this is not one the server could mean.
constexpr int64_t kMaxCount = 100000;
const char* const kReloadKey = "PvpLayer.reload";
const engine::Color3B kRed(255, 70, 50);
const engine::Color3B kGreen(90, 230, 90);
// The texts start at their point: the bar's count, the rows' lines, the prestige line;
// "sold out" stands centred in its cell.
constexpr kit::Text kBarText{.size = 30, .anchor = {0, 0.5f}};
constexpr kit::Text kRowText = kBarText.sized(22);
constexpr kit::Text kPrestige = kBarText.sized(26);
constexpr kit::Text kSoldOut{.size = 30};

const char* const kTabImages[] = {"res/image/jingjichang/jingjichang_tiaozhanbiaoqiananniu.png",
                                  "res/image/jingjichang/jingjichang_pailiebiaoqiananniu.png",
                                  "res/image/jingjichang/jingjichang_duihuanbiaoqiananniu.png"};
const float kTabX[] = {160, 340, 520};

// Null while there is no player record. The reply handlers call this again instead of keeping the
// pointer from the time of the request, since the record may have gone or been replaced by then.
PlayerRecord* player(GameData& data) { return data.USER_MSG ? &*data.USER_MSG : nullptr; }

engine::ButtonPtr button(const std::string& image, std::function<void()> action) {
    return kit::imageButton(image, "", std::move(action));
}

// A row of the list by the wire's row record, whose reader logs a row it leaves out; a
// row that is not a list at all is logged here.
std::optional<PvpLayer::Row> decodeRow(const engine::Value& v) {
    if (!v.isList()) {
        engine::log("arena: a challenge row without its five values; left out");
        return std::nullopt;
    }
    auto row = arena::OpponentRow::decode(v);
    if (!row) return std::nullopt;
    // The row starts as an opponent's; create marks the own row, because only the place in the
    // list tells which one that is.
    return PvpLayer::Row{std::move(*row), false};
}

// Accepts whole numbers from 0 to kMaxCount, both ends included. A value of -1, 100001 or one that
// is no integer gives none, so the caller can refuse it before it reaches the player record.
std::optional<int64_t> count(const engine::Value& v) {
    auto n = v.toInt();
    if (!n || *n < 0 || *n > kMaxCount) return std::nullopt;
    return n;
}

}  // namespace

std::shared_ptr<PvpLayer> PvpLayer::create(const engine::Value& record, const ScreenContext& context) {
    auto layer = std::make_shared<PvpLayer>();
    layer->context_ = context;
    layer->setName("PvpLayer");
    // The own rank stays fixed for the life of this layer and goes into the award of each row. It
    // is 0 when the record has no usable rank.
    layer->rank_ = record[records::name(&arena::List::rank)].toInt().value_or(0);
    bool first = true;
    for (const engine::Value& v : record[records::name(&arena::List::msg)].asList()) {
        if (auto row = decodeRow(v)) {
            row->own = first;
            layer->rows_.push_back(std::move(*row));
        }
        // Cleared even when the first row could not be decoded. Otherwise the mark would slip to
        // the next row and an opponent would stand as the player, without a challenge button.
        first = false;
    }
    // Has to come after make_shared: build uses shared_from_this and weak references to the layer,
    // which need an existing shared owner.
    layer->build();
    return layer;
}

ArenaAward PvpLayer::awardOf(int64_t ownRank, int64_t rowRank) {
    return GameTool::shared().getAwardByRank(ownRank, rowRank);
}

std::string PvpLayer::exchangeKey(int entry) { return "ID_" + std::to_string(entry); }

// The inverse of exchangeKey, found by trying each entry. \"ID_3\" gives 3; an unknown key, or
// another spelling such as \"ID_03\", gives 0, which is no entry number because entries count from
// 1.
int PvpLayer::exchangeEntry(const std::string& key) {
    for (int n = 1; n <= kExchangeEntries; ++n)
        if (key == exchangeKey(n)) return n;
    return 0;
}

// Puts up what stays for all tabs, the menu, the backdrop and the tab buttons, and then opens the
// challenge tab. The tab buttons are children of the layer and not of the content node, so
// clearContent leaves them in place.
void PvpLayer::build() {
    using namespace engine;
    UITool::addComMenu(shared_from_this(), std::nullopt, &context_);
    UITool::addChallengeBackdrop(shared_from_this(), texts::get("arena_title"))
        ->enableOutline(Color4B(0, 0, 0, 255), 2);

    auto weak = weakSelf<PvpLayer>();
    const std::function<void(PvpLayer&)> actions[] = {[](PvpLayer& self) { self.init_dekaron(); },
                                                      [](PvpLayer& self) { self.askRanking(); },
                                                      [](PvpLayer& self) { self.init_exchange(); }};
    for (int i = 0; i < 3; ++i) {
        auto action = actions[i];
        // The button belongs to the layer, so a strong reference in its action would form a cycle
        // and keep the layer alive. The action itself is captured as a copy because the array ends
        // with build.
        tabs_[i] = button(kTabImages[i], [weak, action] {
            if (auto self = weak.lock()) action(*self);
        });
        tabs_[i]->setName("tab" + std::to_string(i + 1));
        tabs_[i]->setPosition(kit::fitTop(kTabX[i], 1105 - 80));
        addChild(tabs_[i], 2);
    }
    init_dekaron();
}

// Each tab method calls this first. It drops the old widgets, gives an empty node to fill and
// records the tab, which late replies consult before they redraw. The Tab values serve as indexes
// into tabs_, so their order must match that of the buttons.
void PvpLayer::clearContent(Tab tab) {
    if (content_) content_->removeFromParent();
    content_ = engine::Node::create();
    content_->setName("content");
    addChild(content_, 1);
    // The old list went with the old content; without the reset exchangeCell would search a list
    // that is no longer shown.
    list_.reset();
    tab_ = tab;
    for (int i = 0; i < 3; ++i)
        if (tabs_[i]) tabs_[i]->setHighlighted(i == int(tab));
}

void PvpLayer::init_dekaron() {
    using namespace engine;
    clearContent(Tab::Challenge);
    // Rows of equal rank keep their order, so the own row, which came first in the record, stays
    // ahead of an opponent with the same rank. Sorting again on a redraw changes nothing.
    std::stable_sort(rows_.begin(), rows_.end(), [](const Row& a, const Row& b) { return a.rank < b.rank; });
    if (rows_.size() > kShownRows)
        engine::logOnce("arena-rows", "arena: more rows than the column holds; the best six are shown");
    for (size_t i = 0; i < rows_.size() && i < kShownRows; ++i) {
        auto plate = makeRow(rows_[i]);
        plate->setName("row" + std::to_string(i + 1));
        // The first row stands at 910, slightly above the even spacing of 120, which would put it
        // at 905. The second is at 1025 - 240 = 785 and the sixth at 305, above the bar at 200.
        plate->setPosition(384, i == 0 ? 910 : 1025 - 120 * float(i + 1));
        content_->addChild(plate);
    }

    const PlayerRecord* p = player(*context_.data);
    // pvpByRank tests this copy and not the record, so a newly bought challenge counts there once
    // the tab has been drawn again.
    challengesLeft_ = p ? p->mPvpDekaronNum : 0;
    auto bar = UITool::create9Sprite("res/image/conmmon_dian9bantoudiban.png", 768, 82);
    bar->setPosition(384, kBarY);
    content_->addChild(bar);
    auto left = kit::label(texts::get("arena_challenges_left") + std::to_string(challengesLeft_), kBarText, 60, kBarY);
    left->setName("challengesLeft");
    content_->addChild(left, 1);
    auto weak = weakSelf<PvpLayer>();
    auto buy = button("res/image/jingjichang/jingjichang_goumaicishuanniu.png", [weak] {
        if (auto self = weak.lock()) self->PvpDekaronCountBuy();
    });
    buy->setName("buy");
    buy->setPosition(610, kBarY);
    content_->addChild(buy, 1);
}

// Builds one plate of the challenge column. A hero without a head picture leaves that spot empty
// while the rest of the row is still built.
engine::NodePtr PvpLayer::makeRow(const Row& row) {
    using namespace engine;
    auto plate = UITool::create9Sprite("res/image/conmmon_dian9bantoudiban1.png", kRowWidth, kRowHeight);
    if (auto head = rankrows::heroHead(*context_.tables, row.hero, true)) {
        head->setScale(0.9f);
        head->setPosition(62, kRowHeight / 2);
        plate->addChild(head, 1);
    }
    auto name = rankrows::namePlate(row.name + " LV_" + std::to_string(row.level), 28);
    name->setPosition(114, 84);
    plate->addChild(name, 2);
    auto own = texts::format("arena_own_row", {Value(row.rank), Value(row.power)});
    plate->addChild(kit::label(own, kRowText, 128, 52), 2);

    auto caption = kit::label(texts::get("arena_rank_reward"), kRowText, 128, 20);
    plate->addChild(caption, 2);
    // The award depends on both ranks, the player's and the row's, so the same opponent can show
    // other amounts to another player.
    ArenaAward award = awardOf(rank_, row.rank);
    float x = 128 + caption->getContentSize().width + 6;
    const std::pair<const char*, int64_t> amounts[] = {{"res/image/conmmon_weiwangicon.png", award.sw},
                                                       {"res/image/conmmon_zuanshiicon.png", award.zs},
                                                       {"res/image/conmmon_jinbiicon.png", award.jb}};
    auto awardNode = Node::create();
    awardNode->setName("award");
    plate->addChild(awardNode, 2);
    for (const auto& [icon, amount] : amounts) {
        // An amount of zero takes no room: the next one moves up to the caption instead of leaving
        // a gap.
        if (amount <= 0) continue;
        auto sprite = Sprite::create(icon);
        sprite->setScale(0.6f);
        sprite->setPosition(x + 12, 20);
        awardNode->addChild(sprite);
        auto text = kit::label(std::to_string(amount), kRowText, x + 26, 20);
        awardNode->addChild(text);
        // Steps past the icon, the measured text and a gap. A text 40 wide moves x by 26 + 40 + 14
        // = 80.
        x += 26 + text->getContentSize().width + 14;
    }

    // The own row gets no button, so the player cannot ask for a fight against themselves from
    // here.
    if (!row.own) {
        auto weak = weakSelf<PvpLayer>();
        // Copied because the rows are sorted in place; a captured reference could come to stand
        // for another row while the button exists.
        int64_t rank = row.rank;
        auto challenge = button("res/image/tiaozhan/tiaozhan_tiaozhananniu.png", [weak, rank] {
            if (auto self = weak.lock()) self->pvpByRank(rank);
        });
        challenge->setName("challenge");
        // Beside the name and rank lines, so the award line may run the plate's width.
        challenge->setScale(0.8f);
        challenge->setPosition(530, 66);
        plate->addChild(challenge, 2);
    }
    return plate;
}

// Checks the purchases left and then the diamonds before asking the server; owning exactly the
// price is enough. Neither this method nor its reply handler lowers the diamonds or the purchases
// left, and the reply sets only the number of challenges.
void PvpLayer::PvpDekaronCountBuy() {
    const PlayerRecord* p = player(*context_.data);
    if (!p) return;
    if (p->mPvpDekaronCount <= 0) {
        DialogTool::hint(287);
        return;
    }
    if (p->mDiamond < kChallengePrice) {
        DialogTool::hint(285);
        return;
    }
    auto net = context_.link.lock();
    if (!net) return;
    auto weak = weakSelf<PvpLayer>();
    // The handler holds the game data apart from the screen, so a completed purchase enters the
    // player record even if the arena was closed in the meantime.
    net->send(
        [data = context_.data, weak](int, const engine::Value::List& values) {
            auto left = values.empty() ? std::nullopt : count(values[0]);
            // A reply with fewer than two values, or with a status that is no integer, compares
            // unequal and is handled as a failed purchase.
            bool bought = values.size() > 1 && values[1].toInt() == kBoughtStatus;
            if (!bought || !left) {
                if (bought) engine::log("arena: a purchase reply without a usable count; nothing changed");
                if (data->BMAIN_SCENE) DialogTool::hint(289);
                return;
            }
            // The reply gives the new total, not the number added: a 7 makes it 7, whatever stood
            // there before. This comes before the screen checks so that leaving the arena does not
            // lose it.
            if (PlayerRecord* p = player(*data)) p->mPvpDekaronNum = *left;
            auto self = weak.lock();
            if (!self || !self->getParent() || !data->BMAIN_SCENE) return;
            DialogTool::hint(288);
            // Redrawn only if the challenge tab is showing, so the player is not pulled away from
            // another one. That tab reads the record afresh when it is next opened.
            if (self->tab_ == Tab::Challenge) self->init_dekaron();
        },
        MSG_ID::protoPvpDekaronCountBuy, {});
}

// Asks for a fight with the holder of a rank. The battle opens only from the reply, once an
// opponent line-up has been decoded, and the number of challenges is not lowered here.
void PvpLayer::pvpByRank(int64_t rank) {
    if (challengesLeft_ <= 0) {
        DialogTool::hint(284);
        return;
    }
    if (rank <= 0) {
        DialogTool::hint(290);
        return;
    }
    auto net = context_.link.lock();
    if (!net) return;
    // Set before the answer arrives, and a failed request leaves it standing. The combat type and
    // the opponent, by contrast, change only on success.
    context_.battle->pvp_rank = rank;
    auto weak = weakSelf<PvpLayer>();
    net->send2Center(
        [weak](int, const engine::Value::List& values) {
            // A battle belongs to the screen it was asked from: a late answer after the
            // screen has gone, or while something covers the main scene, starts nothing.
            auto self = weak.lock();
            if (!self || !self->getParent() || !self->context_.data->BMAIN_SCENE) {
                engine::log("arena: fight reply after its screen left; no battle");
                return;
            }
            std::optional<ArenaFightRecord> opponent;
            // The refusal test comes before decoding, so a refusal is not read as a line-up. An
            // empty reply, a refusal and an undecodable record all end in the same message.
            if (!values.empty() && !isRefusal(values)) opponent = ArenaFightRecord::decode(values[0]);
            if (!opponent) {
                engine::log("arena: fight reply without an opponent line-up; no battle");
                DialogTool::hintByStr(texts::get(kNoOpponent));
                return;
            }
            // The opponent and the combat type must be in place before the combat screen opens,
            // since that screen is given the same context.
            self->context_.battle->pvpMsg = std::move(*opponent);
            self->context_.battle->combat_type = CombatType::Pvp;
            kit::open(self->context_, "combat");
        },
        MSG_ID::protoFight, {engine::Value(rank), engine::Value(kChallengeMode)});
}

// The tab changes only when a usable reply arrives; until then, and after a bad one, the current
// content stays.
void PvpLayer::askRanking() {
    auto net = context_.link.lock();
    if (!net) return;
    auto weak = weakSelf<PvpLayer>();
    net->send2Center(
        [weak](int, const engine::Value::List& values) {
            auto self = weak.lock();
            if (!self || !self->getParent()) return;
            // A usable reply has three values: a truthy first one, the board's type and the list
            // of rows. The empty test stands first because the next one reads values[0].
            if (values.empty() || !values[0].truthy() || values.size() < 3 || !values[2].isList()) {
                engine::log("arena: ranking reply without rows; the tab stays");
                return;
            }
            if (values[1].toInt() != kRankingType) {
                engine::log("arena: ranking reply of another board; the tab stays");
                return;
            }
            self->init_rank(rankrows::decodeBoard(values[2], *self->context_.tables));
        },
        MSG_ID::protoLoadRankingList, {engine::Value(kRankingType)});
}

// Fills the ranking tab from rows already decoded, in the order given. Place numbers, cell names
// and badges come from each row's own place and not from its position in the list.
void PvpLayer::init_rank(const std::vector<RankEntry>& rows) {
    using namespace engine;
    clearContent(Tab::Ranking);
    list_ = ListView::create(Size(kRankListWidth, kRankListHeight));
    list_->setBounceEnabled(false);
    list_->setPosition(384 - kRankListWidth / 2, 568 - kRankListHeight / 2);
    list_->setName("ranking");
    content_->addChild(list_);
    for (const RankEntry& row : rows) {
        auto cell = Node::create();
        // A cell is 120 high and its plate 110, which leaves a gap of 10 between neighbouring
        // plates.
        cell->setContentSize(Size(kRankListWidth, kRankCellHeight));
        cell->setName("place" + std::to_string(row.place));
        auto plate = UITool::create9Sprite("res/image/conmmon_dian9bantoudiban1.png", kRowWidth, kRowHeight);
        plate->setPosition(kRankListWidth / 2, kRankCellHeight / 2);
        cell->addChild(plate);
        // mFraction is passed where the challenge rows pass their hero, so it selects the head
        // picture.
        if (auto head = rankrows::heroHead(*context_.tables, row.mFraction, true)) {
            head->setScale(0.9f);
            head->setPosition(62, kRankCellHeight / 2);
            cell->addChild(head, 1);
        }
        auto name = rankrows::namePlate(row.mName, 30);
        name->setPosition(114, 84);
        cell->addChild(name, 2);
        auto line = texts::format("arena_opponent_row", {Value(row.place), Value(row.mCapality)});
        cell->addChild(kit::label(line, kRowText, 128, 36), 2);
        auto badge = rankrows::placeBadge(row.place);
        badge->setPosition(525, kRankCellHeight / 2);
        cell->addChild(badge, 2);
        list_->pushBackCustomItem(cell);
    }
}

// Draws the prestige line and the shop from the player record as it is now. Calling it again after
// an exchange is how new counts and sold-out marks appear.
void PvpLayer::init_exchange() {
    using namespace engine;
    clearContent(Tab::Exchange);
    const PlayerRecord* p = player(*context_.data);
    auto bar = UITool::create9Sprite("res/image/conmmon_dian9bantoudiban3.png", 420, 56);
    bar->setPosition(384, 960);
    content_->addChild(bar);
    auto caption = kit::label(texts::get("arena_prestige"), kPrestige, 200, 960);
    content_->addChild(caption, 1);
    auto prestige =
        kit::label(std::to_string(p ? p->mPrestige : 0), kPrestige, 200 + caption->getContentSize().width, 960);
    prestige->setColor(kRed);
    prestige->setName("prestige");
    content_->addChild(prestige, 1);

    list_ = ListView::create(Size(kShopWidth, kShopHeight));
    list_->setBounceEnabled(false);
    list_->setPosition(384 - kShopWidth / 2, kShopTop - kShopHeight);
    list_->setName("exchange");
    content_->addChild(list_);
    // The whole-number division means that kExchangeEntries has to be a multiple of 4; a remainder
    // would get no row.
    for (int line = 0; line < kExchangeEntries / 4; ++line) {
        auto row = Node::create();
        row->setContentSize(Size(kShopWidth, kShopRowHeight));
        for (int k = 0; k < 4; ++k) {
            int n = line * 4 + k + 1;
            if (auto cell = makeExchangeCell(n)) {
                // Centres the cell in its quarter of the width: with 660 the columns lie at 82.5,
                // 247.5, 412.5 and 577.5. An entry left out keeps its column empty, and the others
                // do not move.
                cell->setPosition(kShopWidth / 8 * float(2 * k + 1), 0);
                row->addChild(cell);
            }
        }
        list_->pushBackCustomItem(row);
    }
}

// Returns null when the entry or its goods row is missing. Entries up to kEquipmentEntries take
// their goods from the equipment table, later ones from the prop table, and exchange sends its
// kind by the same split.
engine::NodePtr PvpLayer::makeExchangeCell(int n) {
    using namespace engine;
    std::string key = exchangeKey(n);
    const PvpShopInfoRow* entry = context_.tables->PvpShopInfo.find(key);
    ItemRecord item;
    if (entry && n <= kEquipmentEntries) {
        if (const EquipInfoRow* equip = context_.tables->EquipInfo.find(entry->EPUIQ_ID)) {
            item.mType = 1;
            item.mItemID = equip->ID;
            item.mColor = equip->COLOR;
        }
    } else if (entry) {
        if (const PropInfoRow* prop = context_.tables->PropInfo.find(entry->ITEM_ID)) {
            item.mType = 2;
            item.mItemID = prop->ID;
            item.mColor = prop->COLOR;
        }
    }
    // An item id still at 0 shows that the lookup above found nothing. The key is part of the log
    // tag, so each faulty entry is logged separately and not again on every redraw.
    if (!entry || item.mItemID == 0) {
        engine::logOnce("arena-exchange-" + key, "arena: an exchange entry names no goods row; left out");
        return nullptr;
    }
    const PlayerRecord* p = player(*context_.data);
    std::optional<int64_t> left;
    if (p) {
        auto it = p->mPvpBuyItemCount.find(key);
        if (it != p->mPvpBuyItemCount.end()) left = it->second;
    }
    if (!left) engine::logOnce("arena-exchange-left-" + key, "arena: no purchases-left figure for an exchange entry; shown sold out");
    // For props the number on the goods is the purchases left, not an amount owned or received.
    if (item.mType == 2) item.mItemNum = left.value_or(0);

    auto cell = Node::create();
    cell->setName("entry" + std::to_string(n));
    if (auto goods = UITool::createGoods(*context_.tables, item)) {
        goods->setPosition(0, 160);
        goods->setName("goods");
        cell->addChild(goods);
    }
    auto icon = Sprite::create("res/image/conmmon_weiwangicon.png");
    icon->setScale(0.7f);
    icon->setPosition(-30, 72);
    cell->addChild(icon);
    auto price = kit::label(std::to_string(entry->NEED_PRESTIGE), kRowText, -14, 72);
    price->setColor(kGreen);
    cell->addChild(price);
    // A missing figure is treated like 0, so the entry shows as sold out and has no button to send
    // a request.
    if (left.value_or(0) <= 0) {
        auto sold = kit::label(texts::get("common_sold_out"), kSoldOut, 0, 30);
        sold->setName("soldOut");
        cell->addChild(sold);
    } else {
        auto weak = weakSelf<PvpLayer>();
        // Keeps the entry number and not the table row; exchange looks the entry up again when
        // tapped.
        auto buy = button("res/image/jingjichang/jingjichang_goumaianniu.png", [weak, n] {
            if (auto self = weak.lock()) self->exchange(n);
        });
        buy->setName("buy");
        buy->setPosition(0, 30);
        cell->addChild(buy);
    }
    return cell;
}

// Asks for one exchange after comparing the prestige; having exactly the price is enough. The
// prestige is not lowered here or in the reply handler, which changes only the purchases left.
void PvpLayer::exchange(int n) {
    const PvpShopInfoRow* entry = context_.tables->PvpShopInfo.find(exchangeKey(n));
    const PlayerRecord* p = player(*context_.data);
    if (!entry || !p) return;
    if (p->mPrestige < entry->NEED_PRESTIGE) {
        DialogTool::hint(281);
        return;
    }
    auto net = context_.link.lock();
    if (!net) return;
    auto weak = weakSelf<PvpLayer>();
    net->send(
        [data = context_.data, weak](int, const engine::Value::List& values) {
            if (values.size() < 2 || values[1].toInt() != kBoughtStatus) {
                if (data->BMAIN_SCENE) DialogTool::hint(292);
                return;
            }
            std::string key = values[0].toText().value_or("");
            PlayerRecord* p = player(*data);
            // Only the entries the tab offers have a count to lower; a reply naming any
            // other key changes nothing.
            if (!p || exchangeEntry(key) == 0 || !p->mPvpBuyItemCount.contains(key)) {
                engine::log("arena: an exchange reply names no offered entry; ignored");
                return;
            }
            int64_t& left = p->mPvpBuyItemCount[key];
            // Lowers the count by one but not below zero: 3 becomes 2, and 0 stays 0. As with a
            // purchase, this happens before the screen checks, so it holds even if the arena was
            // closed.
            left = std::max<int64_t>(0, left - 1);
            auto self = weak.lock();
            if (!self || !self->getParent() || !data->BMAIN_SCENE) return;
            DialogTool::hint(291);
            if (self->tab_ == Tab::Exchange) self->init_exchange();
        },
        MSG_ID::protoDuihuanShengWang,
        {engine::Value(exchangeKey(n)), engine::Value(int64_t(n <= kEquipmentEntries ? 1 : 2))});
}

// Handles the outside event, whose values are not used. The mark stays set, so a screen that is
// not running now is reloaded by its next onEnter.
void PvpLayer::updata(const engine::Value::List&) {
    reload_ = true;
    // Marked while the screen already shows (a reply later than the battle's end): the
    // reload need not wait for another enter.
    if (isRunning() && context_.data->BMAIN_SCENE) scheduleReload();
}

// Opens the arena anew through the scheduler with no delay, so the change of screen does not run
// inside onEnter or the event's own call. The parent is tested again because the layer may have
// been removed by then.
void PvpLayer::scheduleReload() {
    auto weak = weakSelf<PvpLayer>();
    scheduleOnce([weak](float) {
        auto self = weak.lock();
        if (!self || !self->getParent()) return;
        kit::open(self->context_, "pvp_ui");
    }, 0, kReloadKey);
}

engine::ButtonPtr PvpLayer::tabButton(Tab tab) const { return tabs_[int(tab)]; }

// The index counts from 0 and the names from 1, so index 0 finds \"row1\". Gives null on the other
// tabs and for a row that was not drawn.
engine::NodePtr PvpLayer::rowNode(size_t index) const {
    return tab_ == Tab::Challenge && content_ ? content_->getChildByName("row" + std::to_string(index + 1)) : nullptr;
}

// Cells lie one level down, inside the list's rows, so each row is searched by name. Entries count
// from 1; one that was left out gives null.
engine::NodePtr PvpLayer::exchangeCell(int n) const {
    if (tab_ != Tab::Exchange || !list_) return nullptr;
    for (const auto& row : list_->getItems())
        if (auto cell = row->getChildByName("entry" + std::to_string(n))) return cell;
    return nullptr;
}

// Registers for the event on each enter and then acts on a mark set while the screen was not
// running.
void PvpLayer::onEnter() {
    engine::Layer::onEnter();
    if (auto calls = context_.events.lock()) {
        auto weak = weakSelf<PvpLayer>();
        calls->registerFn(kEvent, std::weak_ptr<void>(weak), [weak](const engine::Value::List& args) {
            if (auto self = weak.lock()) self->updata(args);
        });
    }
    if (reload_) scheduleReload();
}

// The registration ends here and not on exit, so an event that arrives between an exit and the
// next enter still sets the mark.
void PvpLayer::cleanup() {
    if (auto calls = context_.events.lock()) calls->unRegisterFn(kEvent, std::weak_ptr<void>(weak_from_this()));
    engine::Layer::cleanup();
}

// Must run before the screen can be opened by its class name. The first argument has to be the
// arena record; otherwise null is returned and no layer is created.
void registerPvpLayer() {
    registerScreenClass("src.ui.pvp.PvpLayer", [](const ScreenContext& context,
                                                  const ScreenArgs& args) -> engine::NodePtr {
        auto record = argValue(args, 0);
        if (!record || !record->isMap()) {
            engine::log("arena: no arena record given; nothing opens");
            return nullptr;
        }
        return PvpLayer::create(*record, context);
    });
}
