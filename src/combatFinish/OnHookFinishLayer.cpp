/*
 * Lays out a finished IdleResult from top to bottom in one pass and changes nothing in the game's
 * data. The registered factory checks its three arguments, create() copies them into the layer,
 * and build() then draws everything from those members and the context's tables. The static
 * helpers do the arithmetic, so positions and star counts can be had without a panel. Rows missing
 * from the tables cost only their own part of the panel: an unknown stage, hero or item is passed
 * over and the rest is still drawn.
 */
#include "combatFinish/OnHookFinishLayer.h"

#include "Global.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "manager/UIManager.h"
#include "tools/ScreenKit.h"
#include "tools/UITool.h"
#include "tools/Texts.h"

namespace {

constexpr const char* kBand = "res/image/conmmon_dian9bantoudiban.png";
constexpr const char* kBand3 = "res/image/conmmon_dian9bantoudiban3.png";
constexpr float kPictureWidth = 467;
constexpr float kPictureHeight = 142;
constexpr const char* kSmallStar = "res/image/backpack/zhuangbei_suoluexing.png";

using kit::label;

engine::Scale9SpritePtr band(engine::Layer& panel, const char* image, float w, float h, float y) {
    auto b = UITool::create9Sprite(image, w, h);
    b->setPosition(384, y);
    panel.addChild(b);
    return b;
}

}  // namespace

std::shared_ptr<OnHookFinishLayer> OnHookFinishLayer::create(int64_t bMapId, int64_t mapId, IdleResult msg,
                                                             const ScreenContext& context) {
    // The layer is made first and filled by build() afterwards, because build() needs
    // shared_from_this() and a weak pointer to itself, which do not work inside a constructor. All
    // members must be set before that call.
    auto layer = std::make_shared<OnHookFinishLayer>();
    layer->context_ = context;
    layer->setName("OnHookFinishLayer");
    layer->bMapId_ = bMapId;
    layer->mapId_ = mapId;
    // The result came in by value, so moving it here spares a second copy of its lists and leaves
    // the layer independent of the caller's record.
    layer->msg_ = std::move(msg);
    layer->build();
    return layer;
}

engine::Vec2 OnHookFinishLayer::dropPosition(size_t i) {
    // i counts from 1; a 0 would wrap round in this unsigned subtraction. Icon 7 gives at = 6, so
    // column 1 of the lower row: x 290, y 450. Icon 11 would land on icon 6, which is why the
    // caller stops at ten.
    size_t at = i - 1;
    return engine::Vec2(200 + float(at % 5) * 90, at < 5 ? 520.0f : 450.0f);
}

std::array<int64_t, 5> OnHookFinishLayer::starCounts(const std::vector<int64_t>& equip, const ScreenContext& context) {
    std::array<int64_t, 5> counts{};
    for (int64_t id : equip) {
        const EquipInfoRow* row = context.tables->EquipInfo.find(id);
        // The range test also protects the array write below, where STAR - 1 is the index: three
        // stars raise counts[2], and a STAR of 0 would index far outside. An id listed twice is
        // counted twice.
        if (!row || row->STAR < 1 || row->STAR > 5) {
            engine::logOnce("idle-drop-" + std::to_string(id), "idle result: a drop names no equipment row with 1 to 5 stars; not counted");
            continue;
        }
        ++counts[size_t(row->STAR - 1)];
    }
    return counts;
}

// Differs from finishframe::rowPositions() only for five heads, which stand 90 apart here instead
// of 100. The caller caps n at 5, since the empty default list cannot be indexed.
std::vector<float> OnHookFinishLayer::headPositions(size_t n) {
    switch (n) {
    case 5: return {204, 294, 384, 474, 564};
    case 4: return {212, 327, 441, 556};
    case 3: return {244, 384, 524};
    case 2: return {285, 483};
    case 1: return {384};
    default: return {};
    }
}

void OnHookFinishLayer::build() {
    using namespace engine;
    // The close handler lives inside this layer's own window, so a strong pointer in it would form
    // a cycle and keep the layer alive after its removal.
    auto weak = weakSelf<OnHookFinishLayer>();
    kit::addWindow(shared_from_this(), {.width = 534, .height = 654, .onClose = kit::removeWhenAlive(weak),
                                        .closeInset = {13, 17}, .closeZ = 2});

    auto title = Sprite::create("res/image/conmmon_biaotibantoudiban.png");
    title->setPosition(384, 920);
    addChild(title);
    addChild(label(texts::get("onhook_title"), 25, 384, 920));

    // Stage rows are numbered ten to a chapter: bMapId 3 and mapId 4 give (3 - 1) * 10 + 4 = 24. A
    // mapId above 10 would run into the next chapter's rows.
    const MapInfoRow* stage = context_.tables->MapInfo.find((bMapId_ - 1) * 10 + mapId_);
    if (!stage) engine::logOnce("idle-stage", "idle result: the stage has no row; shown without picture and name");
    std::string picture = stage ? Global::instance().getImg(stage->ICON) : std::string();
    if (!picture.empty()) {
        // Stretched to the 467 by 142 of the frame over it, whatever size the stage
        // picture has; the factors below are those of a 428 by 102 picture.
        auto sprite = Sprite::create("res/image/map/" + picture);
        Size size = sprite->getContentSize();
        // Width and height are scaled separately, so a picture of other proportions is distorted
        // to fill the frame: 934 by 142 gets factors 0.5 and 1. The size tests keep an empty
        // picture from causing a division by zero.
        sprite->setScaleX(size.width > 0 ? kPictureWidth / size.width : 467.0f / 428.0f);
        sprite->setScaleY(size.height > 0 ? kPictureHeight / size.height : 142.0f / 102.0f);
        sprite->setPosition(384, 790);
        addChild(sprite);
    }
    band(*this, kBand, 467, 144, 790);
    if (stage) addChild(label(stage->NAME, 20, 167, 842, 0));
    addChild(label(texts::get("onhook_offline_time") + msg_.time, 16, 384, 842));

    addChild(label(texts::get("onhook_wins"), 30, 270, 800));
    auto wins = label(texts::format("onhook_battles", {engine::Value(int64_t(msg_.win))}), 24, 270, 770);
    wins->setName("win");
    addChild(wins);
    addChild(label(texts::get("onhook_fails"), 30, 498, 800));
    auto fails = label(texts::format("onhook_battles", {engine::Value(int64_t(msg_.fail))}), 24, 498, 770);
    fails->setName("fail");
    addChild(fails);

    auto gold = Sprite::create("res/image/conmmon_jinbiicon.png");
    gold->setScale(0.7f);
    gold->setPosition(225, 740);
    addChild(gold);
    addChild(label(std::to_string(msg_.gold), 20, 237, 740, 0));
    addChild(label("EXP", 20, 453, 740));
    addChild(label(std::to_string(msg_.exp), 20, 475, 740, 0));

    addChild(label(texts::get("finish_level_up"), 26, 384, 703));
    band(*this, kBand3, 474, 94, 643);
    // Keeps the index within the five positions headPositions() can supply; later level-ups are
    // not shown.
    size_t heads = std::min<size_t>(msg_.upgrade.size(), 5);
    std::vector<float> xs = headPositions(heads);
    for (size_t i = 0; i < heads; ++i) {
        const HeroLevelUp& up = msg_.upgrade[i];
        const HeroInfoRow* hero = context_.tables->HeroInfo.find(up.heroId);
        if (!hero) {
            engine::logOnce("idle-hero-" + std::to_string(up.heroId), "idle result: a level-up names no hero row; left out");
            // The head's place stays empty, as xs is indexed by the entry and not by the heads
            // drawn so far.
            continue;
        }
        auto box = Sprite::create("res/image/hero/hero_head_box_1.png");
        box->setScale(0.8f);
        box->setPosition(xs[i], 643);
        box->setName("head");
        // Badge and number are placed relative to this size and added to the box, not to the
        // panel, so they move and shrink with the 0.8 scale of the box.
        Size size = box->getContentSize();
        auto head = Sprite::create("res/image/hero/" + Global::instance().getImg(hero->ICON));
        head->setPosition(size.width / 2, size.height / 2);
        box->addChild(head);
        if (up.levels > 0) {
            auto badge = Sprite::create("res/image/zhandoujiesuan_dengjishangsheng.png");
            badge->setPosition(size.width - 10, 14);
            badge->setName("badge");
            box->addChild(badge, 1);
            auto number = UITool::createLabel(up.levels, 30);
            number->setAnchorPoint(Vec2(0, 0.5f));
            number->setPosition(size.width + 4, 14);
            number->setName("levels");
            box->addChild(number, 1);
        }
        addChild(box, 1);
    }

    addChild(label(texts::get("finish_equip_drops"), 26, 384, 584));
    band(*this, kBand, 474, 158, 495);
    // Counts run over the whole drop list, while the icons below stop at ten: with 14 valid drops,
    // ten are pictured and all 14 are counted.
    std::array<int64_t, 5> counts = starCounts(msg_.equip, context_);
    // Draws the star grade at x, a small star 18 further right and the count from x + 30, so three
    // drops of five stars read 5, star, X3. stars must be 1 to 5, as it indexes counts. counts is
    // captured by reference, so the lambda must not outlive this call.
    auto starLine = [this, &counts](int stars, float x, float y) {
        addChild(label(std::to_string(stars), 20, x, y), 1);
        auto star = Sprite::create(kSmallStar);
        star->setPosition(x + 18, y);
        addChild(star, 1);
        auto count = label("X" + std::to_string(counts[size_t(stars - 1)]), 20, x + 30, y, 0);
        count->setName("stars" + std::to_string(stars));
        addChild(count, 1);
    };
    starLine(5, 170, 555);
    size_t icons = std::min(msg_.equip.size(), kMaxDropIcons);
    // The loop starts at 1 to match dropPosition(), hence the i - 1 when reading the list.
    for (size_t i = 1; i <= icons; ++i) {
        int64_t id = msg_.equip[i - 1];
        // A skipped drop leaves a gap, and both place and name keep the list's number: if drop 2
        // is unknown, drop1 stands at 200 and drop3 at 380. Only the row is checked here, so an
        // item with stars outside 1 to 5 can have an icon although starCounts() leaves it out.
        if (!context_.tables->EquipInfo.find(id)) continue;
        auto item = UITool::createEquipItem(id, 1, 1);
        if (!item) continue;
        item->setScale(0.5f);
        item->setPosition(dropPosition(i));
        item->setName("drop" + std::to_string(i));
        addChild(item, 1);
    }
    band(*this, kBand, 474, 34, 400);
    starLine(4, 170, 400);
    starLine(3, 500, 400);
    band(*this, kBand, 474, 34, 367);
    starLine(2, 170, 367);
    starLine(1, 500, 367);

    addChild(label(texts::get("onhook_other_gains"), 26, 384, 338));
    band(*this, kBand, 474, 64, 297);
}

// Finds the button by its child name on each call, so it gives null when no child is called
// "close" or that child is not a Button.
engine::ButtonPtr OnHookFinishLayer::closeButton() const {
    return std::dynamic_pointer_cast<engine::Button>(getChildByName("close"));
}

void OnHookFinishLayer::onEnter() {
    engine::Layer::onEnter();
    engine::log("OnHookFinishLayer: enter");
}

void OnHookFinishLayer::onExit() {
    engine::log("OnHookFinishLayer: exit");
    engine::Layer::onExit();
}

void registerOnHookFinishLayer() {
    registerScreenClass("src.combatFinish.OnHookFinishLayer", [](const ScreenContext& context,
                                                                 const ScreenArgs& args) -> engine::NodePtr {
        auto chapter = argInt(args, 0);
        auto stage = argInt(args, 1);
        const IdleResult* result = argAs<IdleResult>(args, 2);
        // Only absence is tested, so a chapter or stage of 0 passes and later shows up as a stage
        // without a row. The pointer to the result must be checked before it is dereferenced and
        // copied into create() below.
        if (!chapter || !stage || !result) {
            engine::log("idle result: no chapter, stage and result given; nothing opens");
            return nullptr;
        }
        return OnHookFinishLayer::create(*chapter, *stage, *result, context);
    });
}
