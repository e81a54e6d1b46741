/*
 * Turns a server reply into a leaderboard panel. The screen maker decodes the first argument into
 * accepted rows and passes them to create, which stores the context and then calls build; build
 * draws the window, title and caption and lets initList add one cell per row. Cells look up heroes
 * in the context's tables, so the context has to be set before build runs.
 */
#include "ui/rank/RankBoardLayer.h"

#include "Global.h"
#include "dialog/DialogTool.h"
#include "engine/Sprite.h"
#include "manager/ScreenClass.h"
#include "tools/ScreenKit.h"
#include "tools/LuaTool.h"
#include "tools/Texts.h"
#include "tools/UITool.h"

namespace {

template <class Board>
ScreenClass::MakeInContext boardMaker() {
    return [](const ScreenContext& context, const ScreenArgs& args) -> engine::NodePtr {
        // A missing argument still opens the board, with an empty list; a given one is decoded
        // against the context's hero tables.
        auto rows = argValue(args, 0);
        return Board::create(rows ? rankrows::decodeBoard(*rows, *context.tables) : std::vector<RankEntry>{}, context);
    };
}

constexpr float kFrameWidth = 612;
constexpr float kFrameHeight = 789;
constexpr float kListWidth = 570;
constexpr float kListHeight = 660;
// A cell is 20 taller than its plate, which leaves 10 free above and below so that neighbouring
// plates stay apart.
constexpr float kCellHeight = 140;
constexpr float kPlateHeight = 120;

}  // namespace

std::shared_ptr<AtkRankLayer> AtkRankLayer::create(std::vector<RankEntry> rows, const ScreenContext& context) {
    // build calls shared_from_this, so a shared_ptr must already own the layer; the work cannot
    // move into a constructor.
    auto layer = std::make_shared<AtkRankLayer>();
    layer->context_ = context;
    layer->setName("AtkRankLayer");
    layer->build(texts::get("rank_power_board").c_str(), texts::get("rank_power_board_note").c_str(), std::move(rows));
    return layer;
}

std::shared_ptr<PvpRankLayer> PvpRankLayer::create(std::vector<RankEntry> rows, const ScreenContext& context) {
    auto layer = std::make_shared<PvpRankLayer>();
    layer->context_ = context;
    layer->setName("PvpRankLayer");
    layer->build(texts::get("rank_arena_board").c_str(), texts::get("rank_arena_board_note").c_str(), std::move(rows));
    return layer;
}

void RankBoardLayer::build(const char* title, const char* caption, std::vector<RankEntry> rows) {
    using namespace engine;
    rows_ = std::move(rows);
    auto weak = weakSelf<Node>();
    // The title sits where the hub's does, so the board's plate covers the hub's.
    kit::addWindow(shared_from_this(), {.width = kFrameWidth, .height = kFrameHeight,
                                        .onClose = kit::removeWhenAlive(weak), .closeInset = {10, 2.5f}});
    UITool::addWindowTitle(shared_from_this(), 984, title, 30);
    auto band = UITool::create9Sprite("res/image/conmmon_dian9bantoudiban1.png", 566, 66);
    band->setPosition(384, 910);
    addChild(band, 1);
    auto text = UITool::createLabel(caption, 26);
    text->setColor(Color3B(0, 0, 0));
    text->setPosition(384, 910);
    addChild(text, 1);
    initList();
}

void RankBoardLayer::initList() {
    using namespace engine;
    // A repeated call replaces the old list instead of stacking a second one over it, and rebuilds
    // the cells from rows_ in the same order.
    if (list_) list_->removeFromParent();
    list_ = ListView::create(Size(kListWidth, kListHeight));
    list_->setBounceEnabled(false);
    // This gives 384 - 285 = 99 and 868 - 660 = 208: the list is centred on the 384 line of the
    // title and caption and hangs down from 868.
    list_->setPosition(384 - kListWidth / 2, 868 - kListHeight);
    list_->setName("rows");
    addChild(list_, 1);
    for (const RankEntry& row : rows_) list_->pushBackCustomItem(makeCell(row));
}

engine::NodePtr RankBoardLayer::makeCell(const RankEntry& row) {
    using namespace engine;
    auto cell = Node::create();
    cell->setContentSize(Size(kListWidth, kCellHeight));
    cell->setName("place" + std::to_string(row.place));
    auto plate = UITool::create9Sprite("res/image/conmmon_dian9bantoudiban1.png", 566, kPlateHeight);
    plate->setPosition(kListWidth / 2, kCellHeight / 2);
    cell->addChild(plate);
    float mid = kCellHeight / 2;
    // Without a head the cell is still complete, because name, power and badge have fixed
    // positions that do not depend on it.
    if (auto head = rankrows::heroHead(*context_.tables, row.mFraction, true)) {
        head->setPosition(70, mid);
        cell->addChild(head, 1);
    }
    auto name = rankrows::namePlate(row.mName + "    " + std::to_string(row.mLevel), 30);
    name->setPosition(136, mid + 24);
    cell->addChild(name, 2);
    auto power = UITool::createLabel(texts::format("rank_board_power", {Value(row.mCapality)}), 24);
    power->setColor(Color3B(0, 0, 0));
    power->setAnchorPoint(Vec2(0, 0.5f));
    power->setPosition(150, mid - 26);
    cell->addChild(power, 2);
    auto badge = rankrows::placeBadge(row.place);
    badge->setPosition(490, mid);
    cell->addChild(badge, 2);
    return cell;
}

void registerRankBoardLayer() {
    registerScreenClass("src.ui.rank.AtkRankLayer", boardMaker<AtkRankLayer>());
    registerScreenClass("src.ui.rank.PvpRankLayer", boardMaker<PvpRankLayer>());
}
