/*
 * Sorts the guilds it is given by level and lists them once, highest first, in a window that is
 * not redrawn afterwards. A guild's place is its position in the sorted rows, and makeRow turns
 * that place into either a medal with tinted texts or a plain number. The screen is also
 * registered under a class name, through which it can be opened with undecoded rows as its first
 * argument.
 */
#include "ui/union/GonghuiPaihangLayer.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Sprite.h"
#include "manager/ScreenClass.h"
#include "tools/ScreenKit.h"
#include "tools/UITool.h"
#include "ui/union/UnionWidgets.h"
#include "tools/Texts.h"

namespace {

constexpr float kListWidth = 640;
constexpr float kRowHeight = 80;
// Columns, left to right: name, level, members, leader, rank (the heads' order).
enum Column { kName, kLevel, kMembers, kLeader, kRank };
// Indexed by Column. The heads in init run through it by plain number, so their texts must stay in
// the enum's order.
constexpr float kColumnX[] = {100, 230, 330, 460, 585};

struct Look {
    const char* medal;
    engine::Color3B tint;
    const char* levelSheet;
};
// Indexed by place - 1, and makeRow's test for place 3 has to match the number of entries here.
const Look kTop[] = {
    {"res/image/jingjichang/jingjichang_1st.png", engine::Color3B(249, 238, 100), "res/image/gonghui/gonghui_shuzi1.png"},
    {"res/image/jingjichang/jingjichang_2st.png", engine::Color3B(187, 233, 255), "res/image/gonghui/gonghui_shuzi3.png"},
    {"res/image/jingjichang/jingjichang_3st.png", engine::Color3B(255, 182, 92), "res/image/gonghui/gonghui_shuzi4.png"},
};

}  // namespace

std::shared_ptr<GonghuiPaihangLayer> GonghuiPaihangLayer::create(std::vector<UnionRankEntry> rows) {
    auto layer = std::make_shared<GonghuiPaihangLayer>();
    layer->init(std::move(rows));
    return layer;
}

bool GonghuiPaihangLayer::init(std::vector<UnionRankEntry> rows) {
    setName("GonghuiPaihangLayer");
    rows_ = std::move(rows);
    // The stable sort leaves guilds with equal mLevel in the order they came in. It compares the
    // raw mLevel, while the row shows what UITool::GetUnionLevel makes of it.
    std::stable_sort(rows_.begin(), rows_.end(),
                     [](const UnionRankEntry& a, const UnionRankEntry& b) { return a.mLevel > b.mLevel; });
    auto weak = weakSelf<GonghuiPaihangLayer>();
    float top = kit::addWindow(shared_from_this(), 680, 820, texts::get("guild_ranking"), kit::removeWhenAlive(weak));
    const std::string heads[] = {texts::get("guild_head_name"), texts::get("guild_head_level"), texts::get("guild_head_members"), texts::get("guild_master"), texts::get("guild_head_rank")};
    for (int i = 0; i < 5; ++i) addChild(kit::label(heads[i], 24, 384 - kListWidth / 2 + kColumnX[i], top - 70));
    // The window is 820 high around 568, so its lower edge is at 158 and the list ends 30 above
    // it, at 188.
    float listTop = top - 110, listBottom = 568 - 820 / 2 + 30;
    list_ = engine::ListView::create(engine::Size(kListWidth, listTop - listBottom));
    list_->setBounceEnabled(false);
    list_->setPosition(384 - kListWidth / 2, listBottom);
    addChild(list_);
    int place = 0;
    // Places are counted, not shared: levels 9, 9 and 5 become places 1, 2 and 3.
    for (const UnionRankEntry& row : rows_) list_->pushBackCustomItem(makeRow(row, ++place));
    return true;
}

engine::NodePtr GonghuiPaihangLayer::makeRow(const UnionRankEntry& row, int place) {
    auto slot = engine::Node::create();
    slot->setName("place" + std::to_string(place));
    slot->setContentSize(engine::Size(kListWidth, kRowHeight));
    auto ground = UITool::create9Sprite(guild::kPlate, kListWidth - 6, kRowHeight - 6);
    ground->setPosition(kListWidth / 2, kRowHeight / 2);
    slot->addChild(ground);
    float y = kRowHeight / 2;
    // Place 1 takes kTop[0] and place 3 takes kTop[2]; from place 4 on there is no look, which
    // below means a number for a medal, the plain level digits and untinted texts. The place must
    // be at least 1.
    const Look* look = place <= 3 ? &kTop[place - 1] : nullptr;
    if (look) {
        auto medal = engine::Sprite::create(look->medal);
        medal->setName("medal");
        medal->setScale(0.9f);
        medal->setPosition(kColumnX[kRank], y);
        slot->addChild(medal);
    } else {
        auto number = kit::digits(place, {"res/image/gonghui/gonghui_shuzi6.png", 29, 30});
        number->setName("rank");
        number->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        number->setPosition(kColumnX[kRank], y);
        slot->addChild(number);
    }
    auto level = kit::digits(UITool::GetUnionLevel(row.mLevel), {look ? look->levelSheet : "res/image/gonghui/gonghui_shuzi5.png"});
    level->setName("level");
    level->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    level->setPosition(kColumnX[kLevel], y);
    slot->addChild(level);
    std::string members = std::to_string(row.mCurMemberCount) + "/" + std::to_string(row.mMaxMemberCount);
    // The table holds pointers, not copies, so members has to be a named string that outlives the
    // loop; the other two strings belong to the row.
    const std::pair<const std::string*, float> texts[] = {
        {&row.mUnionName, kColumnX[kName]}, {&members, kColumnX[kMembers]}, {&row.mMasterName, kColumnX[kLeader]}};
    for (const auto& [s, x] : texts) {
        auto label = kit::label(*s, 22, x, y);
        if (look) label->setColor(look->tint);
        slot->addChild(label);
    }
    return slot;
}

void registerGonghuiPaihangLayer() {
    registerScreenClass("src.ui.union.GonghuiPaihangLayer", [](const ScreenArgs& args) -> engine::NodePtr {
        // A missing first argument opens the window with its heads and an empty list.
        auto rows = argValue(args, 0);
        return GonghuiPaihangLayer::create(rows ? UnionRankEntry::decodeRows(*rows) : std::vector<UnionRankEntry>{});
    });
}
