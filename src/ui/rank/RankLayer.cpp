/*
 * Builds the hub screen from decoded summary rows, one cell per row. create stores the context and
 * rows before build, since the menu, the background and the cells read them. Each cell picks its
 * texts and its value by board type, and its button carries that type through clickButton and
 * boardKey to the screen that opens. The type must be 1 to 3 by the time a cell is made, which
 * decodeSummary ensures for rows that come through the registered maker.
 */
#include "ui/rank/RankLayer.h"

#include "commonData/GameData.h"
#include "engine/Sprite.h"
#include "manager/ScreenClass.h"
#include "tools/ScreenKit.h"
#include "tools/UITool.h"
#include "tools/Texts.h"

namespace {

constexpr float kListWidth = 570;
constexpr float kListHeight = 740;
constexpr float kCellHeight = 140;
const engine::Color3B kYellow(255, 220, 90);
const engine::Color3B kRed(255, 80, 60);

// Text keys of what a board's summary shows.
struct BoardTexts {
    const char* name;
    const char* firstCaption;
    const char* valueCaption;
};

// The type indexes the table directly, so type 1 reads entry 0 and type 3 entry 2. There is no
// check here: a caller must pass 1 to 3, and a new board type needs an entry here, a case in
// boardKey and a wider range in decodeSummary.
const BoardTexts& textsOf(int64_t type) {
    static const BoardTexts kTexts[] = {{"rank_power_board", "rank_first_power", "common_power"},
                                        {"rank_arena_board", "rank_arena_champion", "common_power"},
                                        {"rank_guild_board", "rank_first_guild", "rank_guild_level"}};
    return kTexts[type - 1];
}

}  // namespace

std::shared_ptr<RankLayer> RankLayer::create(std::vector<RankSummaryEntry> rows, const ScreenContext& context) {
    auto layer = std::make_shared<RankLayer>();
    layer->context_ = context;
    layer->setName("RankLayer");
    layer->rows_ = std::move(rows);
    layer->build();
    return layer;
}

const char* RankLayer::boardKey(int64_t type) {
    switch (type) {
    case 1: return "rank_atk";
    case 2: return "rank_pvp";
    case 3: return "rank_union";
    default: return nullptr;
    }
}

void RankLayer::clickButton(int64_t type) {
    const char* key = boardKey(type);
    // A type without a board opens nothing, so the press has no effect.
    if (!key) return;
    kit::open(context_, key);
}

void RankLayer::build() {
    using namespace engine;
    UITool::addComMenu(shared_from_this(), std::nullopt, &context_);
    // Hero id 0 stands in when no player record is loaded, so the screen can be built without one.
    UITool::addShadedRoleBackground(shared_from_this(), context_.data->USER_MSG ? context_.data->USER_MSG->heroid : 0);
    kit::addWindow(shared_from_this(), {.width = 612, .height = 789, .guard = false});
    UITool::addWindowTitle(shared_from_this(), 984, texts::get("rank_title"), 30);
    initList();
}

void RankLayer::initList() {
    using namespace engine;
    list_ = ListView::create(Size(kListWidth, kListHeight));
    list_->setBounceEnabled(false);
    list_->setPosition(384 - kListWidth / 2, 568 - kListHeight / 2);
    list_->setName("boards");
    addChild(list_, 1);
    // Cells go in by row order, which lets moreButton use a row index as a list item index.
    for (size_t i = 0; i < rows_.size(); ++i) list_->pushBackCustomItem(makeCell(rows_[i], i));
}

engine::NodePtr RankLayer::makeCell(const RankSummaryEntry& row, size_t index) {
    using namespace engine;
    // This variable does not hide the namespace of the same name: lookup before :: ignores
    // variables, so texts::get(texts.name) calls the namespace function with this entry's key.
    const BoardTexts& texts = textsOf(row.mType);
    auto cell = Node::create();
    cell->setContentSize(Size(kListWidth, kCellHeight));
    // The name uses the index and not the type, so two rows of one type still get different names.
    cell->setName("board" + std::to_string(index));
    float mid = kCellHeight / 2;
    auto plate = UITool::create9Sprite("res/image/conmmon_dian9bantoudiban1.png", 566, 120);
    plate->setPosition(kListWidth / 2, mid);
    cell->addChild(plate);

    auto box = Sprite::create("res/image/conmmon_wupinkuang1.png");
    box->setScale(0.8f);
    box->setPosition(55, mid + 12);
    Size boxSize = box->getContentSize();
    auto icon = Sprite::create("res/image/item/daojutubiao.png");
    // The icon is placed in the box's own coordinates and is its child, so it shares the box's 0.8
    // scale.
    icon->setPosition(boxSize.width / 2, boxSize.height / 2);
    box->addChild(icon);
    cell->addChild(box, 1);
    auto boardName = UITool::createLabel(texts::get(texts.name), 22);
    boardName->setPosition(55, mid - 42);
    boardName->setName("boardName");
    cell->addChild(boardName, 1);

    if (auto head = rankrows::heroHead(*context_.tables, row.mFraction, false)) {
        head->setScale(0.8f);
        head->setPosition(150, mid);
        cell->addChild(head, 1);
    }

    auto namePlate = UITool::create9Sprite("res/image/conmmon_dian9bantoudiban2.png", 230, 44);
    namePlate->setPosition(320, mid + 26);
    cell->addChild(namePlate, 1);
    // A guild row shows its guild's name, while the other two types show the player's name.
    auto first =
        UITool::createLabel(texts::get(texts.firstCaption) + (row.mType == 3 ? row.mUnionName : row.mName), 22);
    first->setAnchorPoint(Vec2(0, 0.5f));
    first->setPosition(212, mid + 26);
    first->setName("first");
    // A long name is drawn smaller rather than over the button beside its plate.
    constexpr float kFirstWidth = 218;
    // The label is anchored at its left end, so shrinking keeps its start at 212 and its end at
    // 430 at most. A text 436 wide gets the scale 218 / 436 = 0.5, and one of 218 or less keeps
    // its size.
    if (float w = first->getContentSize().width; w > kFirstWidth) first->setScale(kFirstWidth / w);
    cell->addChild(first, 2);

    auto valuePlate = UITool::create9Sprite("res/image/conmmon_dian9bantoudiban2.png", 200, 40);
    valuePlate->setPosition(305, mid - 26);
    cell->addChild(valuePlate, 1);
    auto caption = UITool::createLabel(texts::get(texts.valueCaption), 20);
    caption->setColor(kYellow);
    caption->setAnchorPoint(Vec2(0, 0.5f));
    caption->setPosition(212, mid - 26);
    cell->addChild(caption, 2);
    // For a guild, mLevel holds experience and is converted to a level before it is shown; the
    // other boards show mCapality as it came.
    int64_t value = row.mType == 3 ? UITool::GetUnionLevel(row.mLevel) : row.mCapality;
    auto amount = UITool::createLabel(std::to_string(value), 20);
    amount->setColor(kRed);
    amount->setAnchorPoint(Vec2(0, 0.5f));
    // The amount starts where the caption ends, so a caption 60 wide puts it at 272 and
    // translations of other lengths need no new layout.
    amount->setPosition(212 + caption->getContentSize().width, mid - 26);
    amount->setName("value");
    cell->addChild(amount, 2);

    // The layer owns the button through the list and cell, so a strong pointer in the callback
    // would form a cycle and keep the layer alive.
    auto weak = weakSelf<RankLayer>();
    int64_t type = row.mType;
    auto more = kit::imageButton("res/image/paihang/paihang_chakangengduoanniu.png", "more", [weak, type] {
        if (auto self = weak.lock()) self->clickButton(type);
    });
    more->setPosition(500, mid);
    cell->addChild(more, 2);
    return cell;
}

engine::ButtonPtr RankLayer::moreButton(size_t index) const {
    if (!list_) return nullptr;
    const auto& items = list_->getItems();
    if (index >= items.size()) return nullptr;
    // The cast gives null as well when the cell has no child called "more" or that child is not a
    // button.
    return std::dynamic_pointer_cast<engine::Button>(items[index]->getChildByName("more"));
}

void registerRankLayer() {
    registerScreenClass("src.ui.rank.RankLayer", [](const ScreenContext& context,
                                                    const ScreenArgs& args) -> engine::NodePtr {
        auto rows = argValue(args, 0);
        return RankLayer::create(rows ? rankrows::decodeSummary(*rows, *context.tables) : std::vector<RankSummaryEntry>{},
                                 context);
    });
}
