/*
 * Builds a window around one text field filled with the guild's stored notice; saving sends the
 * field's text with the guild's index, calls guild::refreshHome and takes the window down without
 * waiting for an answer.
 */
#include "ui/union/GonggaoLayer.h"

#include "arenaprotocol.h"
#include "commonData/GameData.h"
#include "tools/ScreenKit.h"
#include "tools/UITool.h"
#include "ui/union/UnionRecords.h"
#include "ui/union/UnionWidgets.h"
#include "tools/Texts.h"

std::shared_ptr<GonggaoLayer> GonggaoLayer::create(const ScreenContext& context) {
    auto layer = std::make_shared<GonggaoLayer>();
    layer->context_ = context;
    layer->init();
    return layer;
}

bool GonggaoLayer::init() {
    setName("GonggaoLayer");
    auto weak = weakSelf<GonggaoLayer>();
    float top = kit::addWindow(shared_from_this(), 600, 460, texts::get("guild_manage_title"), kit::removeWhenAlive(weak));
    addChild(kit::label(texts::get("guild_notice_heading"), 26, 384, top - 80));
    auto ground = UITool::create9Sprite(guild::kPlate, 520, 120);
    ground->setPosition(384, top - 190);
    addChild(ground);
    field_ = engine::TextField::create(texts::get("guild_notice_placeholder"), UITool::fontFile(), 24);
    field_->setTextColor(engine::Color4B(0, 0, 0, 255));
    field_->setMaxLength(kMaxChars);
    field_->setTouchSize(engine::Size(520, 120));
    // A notice at its length limit takes two lines inside the plate.
    field_->setWrapWidth(490);
    field_->setPosition(384, top - 190);
    // The index alone does not prove that the entry is the player's guild, so the ID is compared
    // too. If the entry is missing or belongs to another guild, the field stays empty and shows
    // its placeholder.
    const UnionSummary* own = guild::entryAt(context_.data->UNION_SHUXING, context_.data->GET_UNION_INDEX);
    if (own && own->mUnionID == guild::playerUnionId(*context_.data)) field_->setString(own->mAnnounce);
    addChild(field_);
    auto saveButton = kit::imageButton(guild::kSaveButton, "save", [weak] {
        if (auto self = weak.lock()) self->save();
    });
    // With the window centred at 568 and 460 high, its lower edge is at 338, and the button stands
    // 70 above it, at 408.
    saveButton->setPosition(384, 568 - 460 / 2 + 70);
    addChild(saveButton);
    return true;
}

void GonggaoLayer::save() {
    kit::notify(context_, MSG_ID::protoModifyAnnounce,
                {engine::Value(field_->getString()), engine::Value(context_.data->GET_UNION_INDEX)});
    guild::refreshHome(context_);
    // Keeps the layer alive until this method returns, as its parent may hold the last reference.
    auto keep = shared_from_this();
    removeFromParent();
}

engine::ButtonPtr GonggaoLayer::button(const std::string& name) const {
    return std::dynamic_pointer_cast<engine::Button>(getChildByName(name));
}
