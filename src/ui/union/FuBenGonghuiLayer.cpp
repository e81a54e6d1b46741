/*
 * Builds the whole dungeon window once, in init, and afterwards redraws just the strip of team
 * heads. The team is not a field of this layer: it lives in the shared battle data, as heroes
 * keyed by slot in union_heros_msg beside the dungeon's union_map_id. Whoever changes that team
 * applies "union_selectHero", and selectHero reads the slots again. The handler is registered in
 * onEnter and removed in onExit, so the strip follows the event between those two calls.
 */
#include "ui/union/FuBenGonghuiLayer.h"

#include <algorithm>

#include "Global.h"
#include "arenaprotocol.h"
#include "commonData/CombatData.h"
#include "commonData/CombatKinds.h"
#include "commonData/Errors.h"
#include "commonData/GameData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "dialog/DialogTool.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "manager/CallManger.h"
#include "tools/ScreenKit.h"
#include "tools/LuaTool.h"
#include "tools/Texts.h"
#include "tools/UITool.h"
#include "ui/union/UnionBuZhenLayer.h"
#include "ui/union/UnionTeam.h"
#include "ui/union/UnionWidgets.h"

namespace {

constexpr const char* kEvent = "union_selectHero";
constexpr float kFrameWidth = 720;
constexpr float kFrameHeight = 1000;
constexpr float kStripY = 260;
constexpr float kStripLeft = 164;
constexpr float kRewardY = 565;
constexpr const char* kMapPicture = "res/image/map/dituxuanze_map1.jpg";

}  // namespace

// The order matters: init takes weak and shared pointers to the layer, which need the shared owner
// made first, and it reads context_ from its first steps on.
std::shared_ptr<FuBenGonghuiLayer> FuBenGonghuiLayer::create(const UnionPveInfoRow& row, const ScreenContext& context) {
    auto layer = std::make_shared<FuBenGonghuiLayer>();
    layer->context_ = context;
    layer->init(row);
    return layer;
}

bool FuBenGonghuiLayer::init(const UnionPveInfoRow& row) {
    setName("FuBenGonghuiLayer");
    row_ = row;
    // A dungeon with no entry in unionGkTimes counts as having no attempts left, and a negative
    // count is raised to 0. Without player data attempts_ keeps its initial 0, so fight refuses in
    // that case too.
    if (context_.data->USER_MSG) {
        auto left = context_.data->USER_MSG->unionGkTimes.find(row_.ID);
        attempts_ = left == context_.data->USER_MSG->unionGkTimes.end() ? 0 : std::max<int64_t>(0, left->second);
    }
    // This reset has to come before the selectHero call at the end of init, which draws whatever
    // team the battle data holds. Clearing the map drops the heroes picked for a dungeon opened
    // earlier; slot 1 then gets the leader.
    context_.battle->union_map_id = row_.ID;
    context_.battle->union_heros_msg.clear();
    UnionHeroEntry leader;
    leader.mHeroid = guild::leaderHero(*context_.data);
    context_.battle->union_heros_msg[1] = leader;

    auto weak = weakSelf<FuBenGonghuiLayer>();
    float top = DialogTool::addWindow(shared_from_this(), kFrameWidth, kFrameHeight, row_.NAME,
                                      kit::removeWhenAlive(weak), 26);

    // The map, the boss standing on it, and the dungeon's figures beside them.
    auto map = engine::Sprite::create(kMapPicture);
    engine::Size picture = map->getContentSize();
    // The map is stretched to 660 by 250 whatever its own proportions are. A picture without a
    // size keeps its scale, as the division would be by zero.
    if (picture.width > 0 && picture.height > 0) {
        map->setScaleX(660 / picture.width);
        map->setScaleY(250 / picture.height);
    }
    map->setPosition(384, top - 160);
    addChild(map);
    // A boss without a hero row costs the window just the figure and the name; everything else is
    // still drawn.
    if (const HeroInfoRow* boss = context_.tables->HeroInfo.find(row_.BOSS_ID)) {
        auto figure = engine::Sprite::create("res/image/heroItem/" + Global::instance().getImg(boss->AVATAR));
        figure->setName("boss");
        figure->setPosition(200, top - 160);
        addChild(figure, 1);
        addChild(kit::label(boss->NAME, 24, 200, top - 270), 1);
    } else {
        engine::logOnce("guild-boss-" + row_.BOSS_ID, "guild dungeon: no hero row for the boss " + row_.BOSS_ID);
    }
    addChild(kit::label(texts::format("guild_dungeon_stage",
                                       {engine::Value(int64_t(row_.LEVEL)), engine::Value(int64_t(row_.HERO_NUMBER))}),
                         24, 420, top - 120, 0),
             1);
    // The number sits in the gap the five blanks leave before the last character.
    auto times = kit::label(texts::get("guild_dungeon_attempts"), 24, 420, top - 200, 0);
    addChild(times, 1);
    auto count = kit::digits(attempts_, guild::kDigits1);
    count->setName("attempts");
    count->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // The label starts at x 420, so its right end is 420 plus its width, and the number is centred
    // 40 left of that. A label 200 wide puts it at 580. A translated text with another gap needs
    // another offset.
    count->setPosition(420 + times->getContentSize().width - 40, top - 200);
    addChild(count, 1);

    // The description.
    auto note = UITool::create9Sprite(guild::kPlate, 640, 90);
    note->setPosition(384, top - 340);
    addChild(note);
    auto describe = kit::label(row_.GK_DES, 22, 84, top - 340, 0);
    describe->setDimensions(520, 0);
    addChild(describe, 1);

    // The rewards: gold, contribution, and the goods up to the first one without a row.
    auto board = UITool::create9Sprite(guild::kPlate, 640, 200);
    board->setPosition(384, kRewardY);
    addChild(board);
    addChild(kit::label(texts::get("guild_dungeon_clear_rewards"), 24, 100, kRewardY + 70, 0));
    auto gold = engine::Sprite::create("res/image/conmmon_jinbiicon.png");
    gold->setPosition(310, kRewardY + 70);
    addChild(gold);
    addChild(kit::label(std::to_string(row_.GLOD), 22, 335, kRewardY + 70, 0));
    auto prestige = engine::Sprite::create("res/image/conmmon_weiwangicon.png");
    prestige->setPosition(480, kRewardY + 70);
    addChild(prestige);
    addChild(kit::label(std::to_string(row_.C_VALUE), 22, 505, kRewardY + 70, 0));
    // The shortest of the two lists and 5 sets how many goods are tried, so neither list is read
    // past its end: four IDs with three counts give three goods.
    size_t goods = std::min<size_t>({row_.GOODS_ID.size(), row_.GOODS_SUM.size(), 5});
    if (row_.GOODS_ID.size() != row_.GOODS_SUM.size())
        engine::logOnce("guild-goods-" + std::to_string(row_.ID), "guild dungeon: goods and counts differ in length");
    std::vector<const PropInfoRow*> props;
    for (size_t i = 0; i < goods; ++i) {
        const PropInfoRow* prop = context_.tables->PropInfo.find(row_.GOODS_ID[i]);
        if (!prop) {
            engine::logOnce("guild-goods-row-" + row_.GOODS_ID[i], "guild dungeon: no prop row " + row_.GOODS_ID[i] +
                                                                         "; the reward row ends there");
            // Stopping here, instead of skipping the entry, keeps props[i] and GOODS_SUM[i] about
            // the same item. With a skip, every later prop in the loop below would show the count
            // of the one before it.
            break;
        }
        props.push_back(prop);
    }
    // Each reward gets an equal share of 600 and stands in its middle: three props give a span of
    // 200 and centres at 184, 384 and 584. The minimum of 1 avoids a division by zero when there
    // are no props.
    float span = 600.0f / float(std::max<size_t>(props.size(), 1));
    for (size_t i = 0; i < props.size(); ++i) {
        ItemRecord item;
        item.mType = 2;
        item.mItemID = props[i]->ID;
        item.mColor = props[i]->COLOR;
        item.mItemNum = row_.GOODS_SUM[i];
        if (auto box = UITool::createGoods(*context_.tables, item)) {
            box->setName("reward");
            box->setScale(0.85f);
            box->setPosition(84 + span * (float(i) + 0.5f), kRewardY - 20);
            addChild(box, 1);
        }
    }

    // The team board.
    auto team = UITool::create9Sprite(guild::kPlate, 640, 270);
    team->setPosition(384, 330);
    addChild(team);
    addChild(kit::label(texts::get("guild_dungeon_team"), 24, 100, 430, 0));
    // The button is a child of this layer, so a strong pointer in its callback would form a cycle
    // and keep both alive after the window closes.
    auto adjust = kit::imageButton("res/image/gonghui/gonghui_tiaozhenganniu.png", "adjust", [weak] {
        if (auto self = weak.lock()) self->adjustTeam();
    });
    adjust->setPosition(260, 130);
    addChild(adjust, 2);
    auto go = kit::imageButton("res/image/gonghui/gonghui_tiaozhananniu.png", "fight", [weak] {
        if (auto self = weak.lock()) self->fight();
    });
    go->setPosition(508, 130);
    addChild(go, 2);
    selectHero();
    return true;
}

// Throws the old strip away and builds a new one, so it can be called any number of times. The
// leader comes first whether or not a slot holds him; the other heroes follow in slot order, and
// the leader's own slot is passed over. With the leader in slot 4 and heroes in slots 2 and 7, the
// heads are the leader, slot 2, slot 7.
void FuBenGonghuiLayer::selectHero(const engine::Value::List&) {
    if (strip_) strip_->removeFromParent();
    strip_ = engine::Node::create();
    strip_->setName("strip");
    addChild(strip_, 1);
    const int64_t leader = guild::leaderHero(*context_.data);
    std::vector<int64_t> heads{leader};
    for (int slot = 1; slot <= 9 && heads.size() < size_t(kPlaces); ++slot) {
        auto it = context_.battle->union_heros_msg.find(slot);
        if (it != context_.battle->union_heros_msg.end() && it->second.mHeroid != leader) heads.push_back(it->second.mHeroid);
    }
    // Heads are placed first, then the free places up to the limit get a plus and the rest a lock.
    // With two heads and a limit of 3, place 3 shows a plus and places 4 and 5 show locks.
    const int limit = guild::heroLimit(&row_);
    for (int place = 1; place <= kPlaces; ++place) {
        float x = kStripLeft + kPlaceSpacing * float(place - 1);
        engine::NodePtr node;
        if (size_t(place) <= heads.size()) {
            node = guild::heroHead(heads[size_t(place - 1)], *context_.tables);
            node->setName(place == 1 ? "leader" : "hero");
        } else {
            auto frame = engine::Sprite::create(guild::kEmptyFrame);
            auto mark = engine::Sprite::create(place <= limit ? guild::kPlus : guild::kLock);
            engine::Size size = frame->getContentSize();
            // The mark is a child of the frame, so its position counts from the frame's own
            // corner, not from the strip.
            mark->setPosition(size.width / 2, size.height / 2);
            frame->addChild(mark);
            frame->setName(place <= limit ? "plus" : "locked");
            node = frame;
        }
        node->setPosition(x, kStripY + 50);
        strip_->addChild(node);
    }
}

// The editor opens when the reply arrives, not at the tap, because it needs the guild's current
// members. An empty reply shows a hint and opens nothing.
void FuBenGonghuiLayer::adjustTeam() {
    auto weak = weakSelf<FuBenGonghuiLayer>();
    guild::requestDetail(context_, [weak](std::optional<UnionDetail> detail) {
        if (!detail) return void(DialogTool::hint(Errors::kGenericFailure));
        // The editor belongs over the detail whose team it edits.
        auto self = weak.lock();
        // The window may have been closed while the request was under way. Having no parent counts
        // as closed as well, since something else may still hold the layer after it left the
        // scene.
        if (!self || !self->getParent()) return;
        if (engine::Scene* scene = UITool::getRunScene())
            scene->addChild(UnionBuZhenLayer::create(std::move(detail->mMember), self->context_), kEditorZ);
    });
}

void FuBenGonghuiLayer::fight() {
    if (attempts_ <= 0) {
        DialogTool::hint(284);
        return;
    }
    // The combat screen is opened by name alone, so the kind of fight and the dungeon have to be
    // in the battle data before that call.
    context_.battle->combat_type = CombatType::UnionPve;
    context_.battle->union_map_id = row_.ID;
    // Removal can drop the last other reference to this layer, and context_ is still read on the
    // line after it.
    auto keep = shared_from_this();
    removeFromParent();
    kit::open(context_, "combat");
}

void FuBenGonghuiLayer::onEnter() {
    engine::Layer::onEnter();
    // The event manager is held weakly; if it is gone, the layer simply goes without the event.
    if (auto calls = context_.events.lock())
        calls->registerFn(kEvent, std::static_pointer_cast<FuBenGonghuiLayer>(shared_from_this()),
                          &FuBenGonghuiLayer::selectHero);
}

void FuBenGonghuiLayer::onExit() {
    if (auto calls = context_.events.lock()) calls->unRegisterFn(kEvent, weak_from_this());
    engine::Layer::onExit();
}

// A name that finds no child, or a child that is not a button, gives null, so callers must test
// the result.
engine::ButtonPtr FuBenGonghuiLayer::button(const std::string& name) const {
    return std::dynamic_pointer_cast<engine::Button>(getChildByName(name));
}
