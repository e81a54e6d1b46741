/*
 * Draws one chapter's stages and star chests from the player's campaign progress and the static
 * tables, and sends chest claims to the server. create() stores the context and chapter, then
 * build() adds the window, the stage list and the chest strip; update() clears the children and
 * runs the same build, so what is shown follows from the chapter and the shared data at that
 * moment. The event registered in onEnter() and an accepted chest reply both lead to update(). A
 * screen number waiting in the battle state is consumed by route(), which replaces this panel with
 * that screen.
 */
#include "ui/map/SmallMapLayer.h"

#include <algorithm>

#include "Global.h"
#include "dialog/DialogTool.h"
#include "arenaprotocol.h"
#include "commonData/CombatData.h"
#include "commonData/GameData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "manager/CallManger.h"
#include "tools/ScreenKit.h"
#include "net/ServerLink.h"
#include "tools/Texts.h"
#include "tools/UITool.h"

namespace {

constexpr int64_t kChapters = campaign::kChapters;
constexpr int64_t kStages = campaign::kStagesPerChapter;

constexpr const char* kPlate = "res/image/conmmon_dian9bantoudiban1.png";
// The window: 620 by 960 centred on the canvas, the list in its upper part and the chest
// strip under it.
constexpr float kFrameWidth = 620;
constexpr float kFrameHeight = 960;
constexpr float kListWidth = 570;
constexpr float kListHeight = 610;
constexpr float kListBottom = 390;
constexpr float kLineHeight = 155;
constexpr float kStripWidth = 570;
constexpr float kStripHeight = 200;
constexpr float kStripY = 280;
constexpr float kChestStarY = 55;
constexpr float kChestAbove = 50;
// Zero adds no wait of its own, yet the call still goes through the scheduler instead of running
// inside build().
constexpr float kRouteDelay = 0;
constexpr const char* kRouteKey = "SmallMapLayer.route";
constexpr const char* kJumpKey = "SmallMapLayer.jump";
constexpr int kClaimedHintStatus = 1;

// Without a user record this falls back to a static empty progress, so callers get a valid
// reference and never one to a temporary.
const CampaignProgress& progress(const GameData& data) {
    static const CampaignProgress none;
    return data.USER_MSG ? data.USER_MSG->mMapData : none;
}

using kit::label;

}  // namespace

// build() needs weakSelf() and shared_from_this(), so it runs here, once a shared_ptr owns the
// layer, and not in a constructor. The chapter is set first because the title, the list and the
// chests depend on it.
std::shared_ptr<SmallMapLayer> SmallMapLayer::create(int64_t chapter, const ScreenContext& context) {
    auto layer = std::make_shared<SmallMapLayer>();
    layer->context_ = context;
    layer->setName("SmallMapLayer");
    layer->chapter_ = chapter;
    layer->build();
    return layer;
}

// The highest stage that gets a challenge button. With bigMapId 3 and smallMapId 4, chapter 2
// gives 10, chapter 3 gives 4 and chapter 4 gives 1.
int64_t SmallMapLayer::openLimit(const CampaignProgress& p, int64_t chapter) {
    if (chapter == p.bigMapId) return p.smallMapId;
    return chapter < p.bigMapId ? kStages : 1;
}

// Each stage counts for 0 to 3 stars whatever the record holds, so the total of ten stages stays
// within 0 to 30 and the fill bar cannot outgrow its full width.
int64_t SmallMapLayer::starTotal(const CampaignProgress& p, int64_t chapter) {
    int64_t total = 0;
    for (int64_t s = 1; s <= kStages; ++s) total += std::clamp<int64_t>(p.starAt(chapter, s), 0, 3);
    return total;
}

// The claimed flag is tested before the stars, so an opened chest stays claimed whatever the
// total. With 20 stars and nothing claimed, chests 1 and 2 are claimable and chest 3, which needs
// 30, is closed.
SmallMapLayer::ChestState SmallMapLayer::chestState(const CampaignProgress& p, int64_t chapter, int chest) {
    if (p.boxAt(chapter, chest)) return ChestState::Claimed;
    return starTotal(p, chapter) >= int64_t(kStarsPerChest) * chest ? ChestState::Claimable : ChestState::Closed;
}

float SmallMapLayer::listPercent(int64_t limit) {
    if (limit <= 1) return 0;
    return std::min(16.5f * float(limit - 1), 100.0f);
}

// Values count from 1 and the array from 0, so 1 gives "home" and 6 gives "store". The range check
// has to come before the index.
std::optional<std::string> SmallMapLayer::returnScreenKey(int value) {
    static const char* const keys[] = {"home", "map_big", "combatArray", "pack", "skill", "store"};
    if (value < 1 || value > 6) return std::nullopt;
    return std::string(keys[value - 1]);
}

std::vector<const MapInfoRow*> SmallMapLayer::getMapInfo(const CombatInfo& tables, int64_t chapter) {
    auto rows = tables.MapInfo.scan([chapter](const MapInfoRow& r) {
        return r.BIG_ID == chapter && r.SMALL_ID >= 1 && r.SMALL_ID <= kStages;
    });
    // The drawing order comes from this sort and not from the scan; rows sharing a SMALL_ID keep
    // the order in which the scan gave them.
    std::stable_sort(rows.begin(), rows.end(), [](const MapInfoRow* a, const MapInfoRow* b) { return a->SMALL_ID < b->SMALL_ID; });
    return rows;
}

// The arguments are ignored: the event only says that something changed, and the new content is
// read from the shared data.
void SmallMapLayer::update(const engine::Value::List&) {
    removeAllChildren();
    build();
}

void SmallMapLayer::build() {
    using namespace engine;
    // Dropped first so that neither member still refers to a node of the previous build, which
    // update() has just removed.
    list_.reset();
    strip_.reset();
    const CampaignProgress& p = progress(*context_.data);

    std::string name;
    const BigMapInfoList& chapters = context_.tables->BigMapInfo;
    // Chapters count from 1 and the list from 0. A chapter beyond the table leaves the title
    // empty.
    if (chapter_ >= 1 && size_t(chapter_) <= chapters.size()) name = chapters[size_t(chapter_ - 1)].name;
    auto weak = weakSelf<SmallMapLayer>();
    DialogTool::addWindow(shared_from_this(), kFrameWidth, kFrameHeight, name, kit::removeWhenAlive(weak));

    initlist(p);
    initChest(p);

    // The routing waits for a running frame: a panel rebuilt under the battle routes only
    // once the main scene runs again.
    if (context_.battle->next_ui != 0) scheduleOnce([weak](float) {
            if (auto self = weak.lock()) self->route();
        }, kRouteDelay, kRouteKey);
}

void SmallMapLayer::initlist(const CampaignProgress& p) {
    using namespace engine;
    list_ = ListView::create(Size(kListWidth, kListHeight));
    list_->setBounceEnabled(false);
    list_->setPosition(384 - kListWidth / 2, kListBottom);
    list_->setName("stages");
    addChild(list_, 1);

    int64_t limit = openLimit(p, chapter_);
    for (const MapInfoRow* row : getMapInfo(*context_.tables, chapter_)) {
        int stage = row->SMALL_ID;
        int64_t stars = p.starAt(chapter_, stage);
        auto line = Node::create();
        line->setContentSize(Size(kListWidth, kLineHeight));
        line->setName("stage" + std::to_string(stage));
        auto ground = UITool::create9Sprite(kPlate, kListWidth - 10, kLineHeight - 8);
        ground->setPosition(kListWidth / 2, kLineHeight / 2);
        line->addChild(ground);
        std::string file = Global::instance().getImg(row->ICON);
        if (!file.empty()) {
            auto picture = Sprite::create("res/image/map/" + file);
            Size size = picture->getContentSize();
            // Each axis is scaled on its own to fill the 560 by 147 plate, so the picture's
            // proportions may change. A picture without a size is left unscaled, which avoids a
            // division by zero.
            if (size.width > 0 && size.height > 0) {
                picture->setScaleX((kListWidth - 10) / size.width);
                picture->setScaleY((kLineHeight - 8) / size.height);
            }
            picture->setPosition(kListWidth / 2, kLineHeight / 2);
            line->addChild(picture);
        }
        line->addChild(label("Lv." + std::to_string(row->LEVEL) + " " + row->NAME, 24, 24, 124, 0));
        float x = 50;
        for (const std::string& key : row->EN_ICONS) {
            const HeroInfoRow* hero = context_.tables->HeroInfo.find(key);
            std::string avatar = hero ? Global::instance().getImg(hero->AVATAR) : std::string();
            if (!avatar.empty()) {
                auto figure = Sprite::create("res/image/heroItem/" + avatar);
                figure->setScale(0.5f);
                figure->setPosition(x, 62);
                line->addChild(figure);
            }
            // The slot advances even when an enemy has no picture, so the others keep their
            // places: the third stands at 170 either way.
            x += 60;
        }
        auto starText = label(texts::format("small_map_stars", {engine::Value(int64_t(stars))}), 24, 400, 124, 0);
        // Over the stage's sky picture: outlined to read on light and dark alike.
        starText->enableOutline(engine::Color4B(40, 24, 8, 255), 2);
        starText->setName("stars");
        line->addChild(starText);
        if (stage <= limit) {
            // The callback owns copies of the row, the stars and the context, so a tap relies
            // neither on the table pointer nor on this panel.
            const MapInfoRow copy = *row;
            auto button =
                kit::imageButton({"res/image/map/map_tiaozhan_btn_0.png", "res/image/map/map_tiaozhan_btn_1.png"},
                                 "challenge", [context = context_, copy, stars] {
                                     kit::open(context, "map_msg", {copy, stars});
                                 });
            button->setPosition(480, 62);
            line->addChild(button);
        } else {
            // This sprite is named "locked" and no child is called "challenge", which is why
            // challengeButton() returns null for the line.
            auto locked = Sprite::create("res/image/map/map_tiaozhan_btn_2.png");
            locked->setName("locked");
            locked->setPosition(480, 62);
            line->addChild(locked);
        }
        list_->pushBackCustomItem(line);
    }

    // With limit 1 the list already stands at its top. The scheduled call looks up list_ when it
    // runs, so after a rebuild it moves the current list, and it does nothing once the panel is
    // gone.
    if (limit > 1) {
        auto weak = weakSelf<SmallMapLayer>();
        float percent = listPercent(limit);
        scheduleOnce([weak, percent](float) {
            auto self = weak.lock();
            if (self && self->list_) self->list_->jumpToPercentVertical(percent);
        }, 0, kJumpKey);
    }
}

void SmallMapLayer::initChest(const CampaignProgress& p) {
    using namespace engine;
    auto strip = UITool::create9Sprite(kPlate, kStripWidth, kStripHeight);
    strip->setPosition(384, kStripY);
    strip->setName("chests");
    addChild(strip, 1);
    strip_ = strip;

    int64_t total = starTotal(p, chapter_);
    auto box = Sprite::create("res/image/map/star_box_bg.png");
    box->setPosition(95, 80);
    strip->addChild(box);
    auto totalText = label(std::to_string(total) + "/30", 22, 95, 80);
    totalText->setName("total");
    strip->addChild(totalText, 1);
    auto star = Sprite::create("res/image/backpack/beibao_xing.png");
    star->setPosition(95, 135);
    strip->addChild(star);

    auto trough = Sprite::create("res/image/home_jingyancao.png");
    trough->setPosition(kStripWidth / 2 + 40, 24);
    strip->addChild(trough);
    auto fill = Sprite::create("res/image/home_jingyanjindutiao.png");
    // Anchored at its left edge and placed half its own width left of the trough's centre, the bar
    // starts at a fixed point and grows to the right.
    fill->setAnchorPoint(Vec2(0, 0.5f));
    Size troughSize = trough->getContentSize();
    Size fillSize = fill->getContentSize();
    fill->setPosition(kStripWidth / 2 + 40 - fillSize.width / 2, 24);
    (void)troughSize;
    // 15 of 30 stars give a scale of 0.5, half of the bar.
    fill->setScaleX(float(total) / float(kMaxStars));
    fill->setName("fill");
    strip->addChild(fill, 1);

    auto weak = weakSelf<SmallMapLayer>();
    for (int k = 1; k <= kChests; ++k) {
        // The chests stand at x 260, 390 and 520.
        float x = 130 + 130.0f * float(k);
        auto icon = Sprite::create("res/image/backpack/beibao_xing.png");
        icon->setPosition(x - 18, kChestStarY);
        strip->addChild(icon);
        strip->addChild(label(std::to_string(kStarsPerChest * k), 22, x + 4, kChestStarY, 0));
        std::string n = std::to_string(k);
        NodePtr chest;
        // The image suffix follows the state: _0 closed, _1 claimable, _2 claimed. Only a
        // claimable chest is made as a button, so the other two states offer nothing to tap.
        switch (chestState(p, chapter_, k)) {
        case ChestState::Claimed: chest = Sprite::create("res/image/map/b_map_box" + n + "_2.png"); break;
        case ChestState::Closed: chest = Sprite::create("res/image/map/b_map_box" + n + "_0.png"); break;
        case ChestState::Claimable: {
            std::string image = "res/image/map/b_map_box" + n + "_1.png";
            chest = kit::imageButton(kit::sameImage(image), "", [weak, k] {
                if (auto self = weak.lock()) self->getBoxAward(k);
            });
            break;
        }
        }
        chest->setPosition(x, kChestStarY + kChestAbove + 20);
        chest->setName("chest" + n);
        strip->addChild(chest, 1);
    }
}

// Nothing on the panel changes until the server replies. A chest outside 1 to 3 or a link that is
// gone ends the call silently. The chapter and the shared data are captured apart from the weak
// panel, so the reply can be recorded after the panel has closed.
void SmallMapLayer::getBoxAward(int chest) {
    if (chest < 1 || chest > kChests) return;
    auto net = context_.link.lock();
    if (!net) return;
    auto weak = weakSelf<SmallMapLayer>();
    int64_t chapter = chapter_;
    net->send(
        [data = context_.data, weak, chapter, chest](int, const engine::Value::List& values) {
            // An empty reply, or a first value other than 1, leaves the record as it was and shows
            // no hint.
            if (values.empty() || values[0].toInt() != kClaimedHintStatus) return;
            DialogTool::hintByStr(texts::get("small_map_claimed"));
            // The claim is the mirror's whether or not the panel is still up.
            if (data->USER_MSG) data->USER_MSG->mMapData.box[chapter][chest] = true;
            // A panel can still be owned after it was taken off the screen; asking for a parent
            // keeps such a panel from being rebuilt.
            auto self = weak.lock();
            if (self && self->getParent()) self->update();
        },
        MSG_ID::protoOpenBox, {engine::Value(chapter), engine::Value(int64_t(chest))});
}

// The value is cleared before it is looked at, so later builds do not route a second time, and a
// value without a screen key is used up as well.
void SmallMapLayer::route() {
    int value = context_.battle->next_ui;
    context_.battle->next_ui = 0;
    auto key = returnScreenKey(value);
    if (!key) return;
    // removeFromParent() may release the last other owner, and context_ is still needed for the
    // open call after it.
    auto keep = shared_from_this();
    removeFromParent();
    kit::open(context_, *key);
}

engine::ButtonPtr SmallMapLayer::challengeButton(int stage) const {
    if (!list_) return nullptr;
    for (const auto& line : list_->getItems())
        if (line->getName() == "stage" + std::to_string(stage))
            return std::dynamic_pointer_cast<engine::Button>(line->getChildByName("challenge"));
    return nullptr;
}

engine::NodePtr SmallMapLayer::chestNode(int chest) const {
    return strip_ ? strip_->getChildByName("chest" + std::to_string(chest)) : nullptr;
}

// The registration holds the panel weakly, so it does not keep it alive, and each call checks
// again that the panel exists and has a parent.
void SmallMapLayer::onEnter() {
    engine::Layer::onEnter();
    auto calls = context_.events.lock();
    if (!calls) return;
    auto weak = weakSelf<SmallMapLayer>();
    calls->registerFn(kEvent, std::weak_ptr<void>(weak), [weak](const engine::Value::List& args) {
        auto self = weak.lock();
        if (self && self->getParent()) self->update(args);
    });
}

// Unregistering belongs here and not in an exit handler: a panel that is merely covered must go on
// receiving the event. The owner passed must be the same object that onEnter() registered.
void SmallMapLayer::cleanup() {
    if (auto calls = context_.events.lock()) calls->unRegisterFn(kEvent, std::weak_ptr<void>(weak_from_this()));
    engine::Layer::cleanup();
}

void registerSmallMapLayer() {
    registerScreenClass("src.ui.map.SmallMapLayer", [](const ScreenContext& context,
                                                       const ScreenArgs& args) -> engine::NodePtr {
        // The first argument is the chapter. It is checked here because create() accepts any
        // number; a missing chapter or one outside 1 to 5 is logged and yields no panel.
        auto chapter = argInt(args, 0);
        if (!chapter || *chapter < 1 || *chapter > kChapters) {
            engine::log("chapter panel: no chapter 1 to 5 given; nothing opens");
            return nullptr;
        }
        return SmallMapLayer::create(*chapter, context);
    });
}
