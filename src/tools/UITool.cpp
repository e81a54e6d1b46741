/*
 * Builds the widgets the screens share: labels, buttons, stretched sprites, item boxes, the bottom
 * menu and the hero and challenge backdrops. The add functions hang their nodes on the caller's
 * parent, while the create functions return a loose node that the caller still has to place and
 * add. Texts made here go through createLabel, which falls back to one font choice. Item boxes and
 * hero figures look up design rows by key, and a missing row is logged once and drawn with a
 * substitute path. Equipment and guild sums are handed to the rules library.
 */
#include "tools/UITool.h"

#include "Global.h"
#include "commonData/AppData.h"
#include "commonData/ComTag.h"
#include "rules/EquipRules.h"
#include "commonData/Errors.h"
#include "commonData/GameData.h"
#include "commonData/ImageInfo.h"
#include "commonData/Records.h"
#include "commonData/Strings.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Actions.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "manager/ScreenClass.h"
#include "tools/ScreenKit.h"
#include "tools/Texts.h"

namespace {

// Where an item box's count stands (its right middle) in the 96-point frame, inside the
// frame's coloured edge.
constexpr float kCountRight = 88;
// The height for gems; props stand 2 higher, at 21.
constexpr float kCountY = 19;

// Only 1 means a sprite frame; any other number is read as a file path.
engine::TextureSource sourceOf(int source) {
    return source == 1 ? engine::TextureSource::Frame : engine::TextureSource::File;
}


}  // namespace

// The text table names the game's font. Before that table is bound the engine's default stands in,
// so labels can be made at any time.
std::string UITool::fontFile() {
    if (auto strings = Global::instance().STRINGS) return strings->TYPE;
    return engine::Label::kDefaultFontFile;
}

// An empty font name means the game's font, looked up at each call, so labels made after the text
// table is bound take its font.
engine::LabelPtr UITool::createLabel(const std::string& text, float fontSize, const std::string& font) {
    return engine::Label::create(text, font.empty() ? fontFile() : font, fontSize);
}

engine::LabelPtr UITool::createLabel(int64_t number, float fontSize, const std::string& font) {
    return createLabel(std::to_string(number), fontSize, font);
}

engine::ButtonPtr UITool::createBut(const std::string& normal, const std::string& pressed, int source,
                                    ButtonCallback callback) {
    auto button = engine::Button::create(normal, pressed, "", sourceOf(source));
    button->setCallback(std::move(callback));
    return button;
}

// The same as createBut, but stretched to the given size with scale-9 slicing, so the picture's
// corners keep their shape.
engine::ButtonPtr UITool::create9But(const std::string& normal, const std::string& pressed, int source,
                                     engine::Size size, ButtonCallback callback) {
    auto button = engine::Button::create(normal, pressed, "", sourceOf(source));
    button->setScale9Enabled(true);
    button->setContentSize(size);
    button->setCallback(std::move(callback));
    return button;
}

engine::Scale9SpritePtr UITool::create9Sprite(const std::string& image, float width, float height) {
    return engine::Scale9Sprite::create(image, engine::Size(width, height));
}

// The plate is added before the label, and at equal z the later child draws on top, so the order
// keeps the title visible. Both stand at the same height, on the window's upper edge, and the
// label is returned for the caller to restyle.
engine::LabelPtr UITool::addWindowTitle(const engine::NodePtr& parent, float top, const std::string& title,
                                        float fontSize) {
    auto plate = engine::Sprite::create("res/image/conmmon_biaotibantoudiban.png");
    plate->setPosition(384, top);
    parent->addChild(plate);
    auto label = createLabel(title, fontSize);
    label->setPosition(384, top);
    parent->addChild(label);
    return label;
}

engine::Scale9SpritePtr UITool::addBand(const engine::NodePtr& parent, const std::string& image, float width,
                                        float height, float y) {
    auto band = create9Sprite(image, width, height);
    band->setPosition(384, y);
    parent->addChild(band);
    return band;
}

// The band goes in first so the text draws over it. Only the label is returned; a caller that
// needs the band itself uses addBand.
engine::LabelPtr UITool::addTextBand(const engine::NodePtr& parent, const std::string& image, float width,
                                     float height, float y, const std::string& text, float fontSize) {
    addBand(parent, image, width, height, y);
    auto label = createLabel(text, fontSize);
    label->setPosition(384, y);
    parent->addChild(label);
    return label;
}

engine::Scene* UITool::getRunScene() { return engine::Director::instance().getRunningScene(); }

// Looks only at the scene's direct children; null both when no scene runs and when none has the
// tag.
engine::NodePtr UITool::getRootChildByTag(int tag) {
    engine::Scene* scene = getRunScene();
    return scene ? scene->getChildByTag(tag) : nullptr;
}

engine::NodePtr UITool::createGoods(const ItemRecord& item, ButtonCallback callback) {
    return createGoods(COMBAT_INFO, item, std::move(callback));
}

// The kind chooses the design table: 1 equipment, 2 props, 3 gems. Any other kind returns null, so
// a caller with unchecked data must test the result before adding it.
engine::NodePtr UITool::createGoods(const CombatInfo& tables, const ItemRecord& item, ButtonCallback callback) {
    const std::string* icon = nullptr;
    const std::string* name = nullptr;
    std::string key = rowKey(item.mItemID);
    switch (item.mType) {
    case 1:
        // No name is taken for equipment, since only props and gems get a caption below.
        if (auto row = tables.EquipInfo.find(key)) icon = &row->ICON;
        break;
    case 2:
        if (auto row = tables.PropInfo.find(key)) icon = &row->ICON, name = &row->NAME;
        break;
    case 3:
        if (auto row = tables.GemInfo.find(key)) icon = &row->ICON, name = &row->NAME;
        break;
    default: return nullptr;
    }
    // The log key joins kind and row key, so a list redrawn many times reports each missing row
    // once, and the same key under another kind still gets its own line.
    if (!icon) engine::logOnce("goods." + std::to_string(item.mType) + "." + key,
                               "goods: no design row " + key + " for item kind " + std::to_string(item.mType));

    // The colour number is part of the file name: colour 3 gives conmmon_wupinkuang3.png.
    std::string frameImage = "res/image/conmmon_wupinkuang" + std::to_string(item.mColor) + ".png";
    engine::NodePtr frame;
    if (callback) {
        // The same image serves at rest and pressed, so the box keeps its look under the finger.
        // Without a callback a plain sprite is used, which has no touch handling to set up.
        frame = createBut(frameImage, frameImage, 0, std::move(callback));
    } else {
        auto sprite = engine::Sprite::create(frameImage);
        sprite->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        frame = sprite;
    }
    // A missing row still gets its placeholder icon, so the box keeps its shape.
    std::string iconFile = "res/image/item/" + (icon ? Global::instance().getImg(*icon) : key);
    auto iconSprite = engine::Sprite::create(iconFile);
    iconSprite->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    iconSprite->setPosition(50, 50);
    frame->addChild(iconSprite);
    // Equipment shows neither count nor name, as each piece is an item of its own.
    if (item.mType == 2 || item.mType == 3) {
        // Inside the frame's edge, on the icon's dark ground, and outlined: the edge takes
        // the rarity's colour, and red on purple or orange cannot be read.
        auto count = createLabel(item.mItemNum, 22);
        count->setTextColor(engine::Color4B(255, 0, 0, 255));
        count->enableOutline(engine::Color4B(0, 0, 0, 255), 2);
        // Anchored at its right edge, so a longer count grows to the left and stays inside the
        // frame.
        count->setAnchorPoint(engine::Vec2(1, 0.5f));
        count->setPosition(kCountRight, item.mType == 2 ? kCountY + 2 : kCountY);
        frame->addChild(count);
        // A missing row leaves the name null, and the caption is then blank.
        auto label = createLabel(name ? *name : "", 16);
        label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        // Below the frame's lower edge, so a layout has to leave room under each row of boxes.
        label->setPosition(50, -10);
        frame->addChild(label);
    }
    return frame;
}

// Makes a box from an id, a kind and a count alone, for a caller that holds no item record. The
// record lives only for this call, and its colour comes from the equipment table.
engine::NodePtr UITool::createEquipItem(int64_t itemId, int64_t kind, int64_t count) {
    ItemRecord item;
    item.mType = kind;
    item.mItemID = itemId;
    item.mItemNum = count;
    // Props and gems have no row here; they keep the plainest frame.
    const EquipInfoRow* row = COMBAT_INFO.EquipInfo.find(rowKey(itemId));
    item.mColor = row ? row->COLOR : 1;
    return createGoods(item);
}

// The menu is made through the screen class registry, so this toolset needs no header of the
// menu's. An unknown class, or a create that gives null, leaves the parent without a menu.
void UITool::addComMenu(const engine::NodePtr& parent, std::optional<int> tab, const ScreenContext* context) {
    if (!parent) return;
    auto menuClass = findScreenClass("src.menu.ComMenuLayer");
    if (!menuClass) return;
    ScreenArgs args;
    // Without a tab the argument list stays empty, which differs from passing tab 0.
    if (tab) args.emplace_back(*tab);
    // A given context is handed to the menu, so its buttons can work on the same router and link
    // as the screen. The tag lets other code find the menu among the parent's children.
    if (auto menu = context ? menuClass->create(*context, args) : menuClass->create(args))
        parent->addChild(menu, 100, COM_TAG.COM_MENU_TAG);
}

namespace {

// With no hero row the bare key takes the place of the image name, so the caller still gets a path
// to try.
std::string roleFigurePath(int64_t heroId) {
    std::string key = rowKey(heroId);
    const HeroInfoRow* row = COMBAT_INFO.HeroInfo.find(key);
    if (!row) engine::logOnce("roleBackground." + key, "hero backdrop: no hero row " + key);
    return "res/image/hero/" + (row ? Global::instance().getImg(row->IMAGE) : key);
}

}  // namespace

engine::NodePtr UITool::createRoleBackground(int64_t heroId) {
    auto figure = engine::Sprite::create(roleFigurePath(heroId));
    std::vector<std::string> frames;
    // Sixteen frames, 10001.png to 10016.png, at a sixteenth of a second each make a loop of one
    // second, repeated 9999 times, or more than two and a half hours. They are found by frame
    // name, so their sheet must be loaded beforehand.
    for (int i = 10001; i <= 10016; ++i) frames.push_back(std::to_string(i) + ".png");
    for (engine::Vec2 at : {engine::Vec2(655, 680), engine::Vec2(105, 680)}) {
        auto sparkle = engine::Sprite::createWithSpriteFrameName(frames.front());
        sparkle->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        sparkle->setPosition(at);
        sparkle->runAction(engine::Animate::create(engine::Animation::createWithFrameNames(frames, 1.0f / 16, 9999)));
        // The sparkles are children of the figure, so they move with it and their positions count
        // from its own corner.
        figure->addChild(sparkle);
    }
    return figure;
}

// Adds one still picture of the figure with the shade already in it, centred on the canvas,
// without the sparkles of createRoleBackground.
void UITool::addShadedRoleBackground(const engine::NodePtr& parent, int64_t heroId) {
    if (!parent) return;
    auto& res = engine::Resources::instance();
    // The backdrop's colour is read from its own picture, so the two stay one.
    engine::TexturePtr backdrop = res.texture(kScreenBackdrop);
    // The centre pixel stands for the whole backdrop, which therefore has to be of one even
    // colour. If the picture could not be loaded, the fixed dark brown, mostly opaque at 208 of
    // 255, is used instead.
    engine::Color4B shade = backdrop->isPlaceholder() ? engine::Color4B(12, 8, 4, 208)
                                                      : backdrop->pixel(backdrop->width() / 2, backdrop->height() / 2);
    engine::TexturePtr figure = res.texture(roleFigurePath(heroId));
    engine::TexturePtr shaded = figure->shadedCopy(shade);
    // When no shaded copy can be made, the plain figure is shown rather than nothing.
    auto picture = engine::Sprite::createWithTexture(shaded ? shaded : figure);
    picture->setPosition(384, 568);
    parent->addChild(picture);
}

// Each of the three widget types has its own setGray, so the node's real type is tried in turn; a
// node of another type, or null, is left alone.
void UITool::setGray(const engine::NodePtr& node) {
    if (auto sprite = std::dynamic_pointer_cast<engine::Sprite>(node)) sprite->setGray(true);
    else if (auto nine = std::dynamic_pointer_cast<engine::Scale9Sprite>(node)) nine->setGray(true);
    else if (auto button = std::dynamic_pointer_cast<engine::Button>(node)) button->setGray(true);
}

void UITool::AddredPoint(const engine::NodePtr& widget, std::optional<int> flag) {
    // A missing flag counts as 0 and adds nothing; any other number adds the dot.
    if (!widget || flag.value_or(0) == 0) return;
    auto dot = engine::Sprite::create(kRedPointImage);
    dot->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    dot->setPosition(80, 80);
    widget->addChild(dot, kRedPointZ, kRedPointTag);
}

void UITool::removeredPoint(const engine::NodePtr& widget, std::optional<int> flag) {
    // A flag of 1 means the point is still due, so nothing is taken off. A missing flag counts as
    // 0 and goes on to clear.
    if (!widget || flag.value_or(0) == 1) return;
    widget->removeAllChildren();
}


// The equipment and guild rules are the rules library's (rules/EquipRules.h);
// the toolset's names reach them there.
int64_t UITool::qiangHuaHundredths(int64_t level) { return equiprules::qiangHuaHundredths(level); }
double UITool::EquipQiangHua(int64_t level, double value) { return equiprules::qiangHua(level, value); }
int64_t UITool::EquipMainCount(const ItemRecord& item) { return equiprules::mainCount(item); }
int64_t UITool::EquipMaxMainCount(const ItemRecord& item) { return equiprules::maxMainCount(item); }
engine::Value UITool::EquipMainAttribute(const std::string& key) { return equiprules::mainAttribute(key); }
engine::Value UITool::EquipMainAttributeQiangHua(const ItemRecord& item, int64_t level) {
    return equiprules::mainAttributeQiangHua(item, level);
}
std::string UITool::EquipType(const ItemRecord& item) {
    std::string key = equiprules::slotKey(item);
    // An empty key means the item has no such text, and the lookup is skipped, because a key the
    // table lacks would show the default text and write a log line.
    return key.empty() ? std::string() : texts::get(key);
}
std::string UITool::EquipAttributeType(const ItemRecord& item) {
    std::string key = equiprules::attributeKey(item);
    return key.empty() ? std::string() : texts::get(key);
}
int UITool::GetUnionLevel(int64_t exp) { return equiprules::unionLevel(exp); }

// What is added to the returned node is cut at the canvas edges; what is added to the parent
// directly is not.
engine::NodePtr UITool::addCanvasClip(const engine::NodePtr& parent) {
    auto canvas = engine::ClippingRectNode::create(engine::Size(float(APP_DATA.APP_WIDTH), float(APP_DATA.APP_HEIGHT)));
    parent->addChild(canvas);
    return canvas;
}

engine::LabelPtr UITool::addChallengeBackdrop(const engine::NodePtr& parent, const std::string& title) {
    auto ground = engine::Sprite::create("res/image/tiaozhan/tiaozhan_beijingtu.jpg");
    ground->setScale(1.2f);
    ground->setPosition(384, 568);
    // Scaled up by 1.2, the picture may reach past the canvas, so it goes into a clip. The band
    // and title stay outside it, on the parent at z 1, and so draw above the ground.
    addCanvasClip(parent)->addChild(ground);
    auto band = engine::Sprite::create("res/image/conmmon_taitoudiban.png");
    band->setPosition(kit::fitTop(384, 1105));
    parent->addChild(band, 1);
    auto label = createLabel(title, 26);
    // Fitted with the same point as the band, so the two stay together at the top edge on screens
    // of any height.
    label->setPosition(kit::fitTop(384, 1105));
    parent->addChild(label, 1);
    return label;
}

void registerUITool() {
    registerModule<UITool>("src.tools.UITool");
}
