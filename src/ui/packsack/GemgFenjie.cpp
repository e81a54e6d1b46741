/*
 * Builds the gem splitting popup and carries its one request to the server. create copies the
 * context into the layer and runs init, whose button leads to decompose. decompose either shows a
 * hint or sends the bag key, and the reply handler then sets the count, redraws the goods and
 * removes the popup, in that order. A refused reply shows the generic failure hint and leaves the
 * popup open.
 */
#include "ui/packsack/GemgFenjie.h"

#include "arenaprotocol.h"
#include "commonData/Errors.h"
#include "commonData/GameData.h"
#include "dialog/DialogTool.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "net/ServerLink.h"
#include "tools/ScreenKit.h"
#include "ui/packsack/EquipPanel.h"
#include "ui/packsack/GemSxLayer.h"
#include "tools/Texts.h"

namespace {

constexpr float kHeight = 520;
constexpr float kBoxY = 680;

}  // namespace

std::shared_ptr<GemFenjie> GemFenjie::create(const EquipFollowOn& table, const ScreenContext& context) {
    auto layer = std::make_shared<GemFenjie>();
    layer->context_ = context;
    layer->init(table);
    return layer;
}

bool GemFenjie::init(const EquipFollowOn& table) {
    setName("GemFenjie");
    table_ = table;
    auto self = std::static_pointer_cast<GemFenjie>(shared_from_this());
    gempopup::addFrame(self, kHeight, texts::get("gem_split_title"));
    gempopup::addBox(self, *table_.data, 250, kBoxY);
    auto arrow = engine::Sprite::create("res/image/backpack/beibao_chengzhangjiantou.png");
    arrow->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    arrow->setPosition(384, kBoxY);
    addChild(arrow, 2);
    gempopup::addBox(self, *table_.data, 518, kBoxY);
    auto note = kit::addLabel(self, texts::get("gem_split_note"), equippanel::kText, 384, 565, equippanel::kTextZ);
    note->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // The button is a child of the popup, so a strong pointer in its handler would form a cycle
    // and keep both alive.
    std::weak_ptr<GemFenjie> weak = self;
    auto button = kit::imageButton("res/image/backpack/beibao_fenjieanniu.png", "decompose", [weak] {
        if (auto s = weak.lock()) s->decompose();
    });
    button->setPosition(384, 440);
    addChild(button, 3);
    return true;
}

engine::NodePtr GemFenjie::named(const std::string& name) const { return gempopup::named(*this, name); }

void GemFenjie::decompose() {
    if (gempopup::levelOne(table_.data->mItemID)) {
        DialogTool::hint(kLevelOneHint);
        return;
    }
    auto net = context_.link.lock();
    // A second tap while the first request is unanswered sends nothing.
    if (!net || net->hasPendingCallback(MSG_ID::protoResloveGem)) return;
    auto weak = weakSelf<GemFenjie>();
    const int64_t key = table_.index;
    // The handler owns copies of the context and key, so a reply still updates the stack after the
    // popup is gone; only the removal needs the popup.
    net->send(
        [context = context_, weak, key](int, const engine::Value::List& values) {
            if (!gempopup::applyCount(context, key, values)) {
                DialogTool::hint(Errors::kGenericFailure);
                return;
            }
            gempopup::redrawGoods(context);
            if (auto s = weak.lock()) s->removeFromParent();
        },
        MSG_ID::protoResloveGem, {engine::Value(key)});
}

// The true makes the opener refuse a table without a record, which init and decompose dereference
// unchecked.
void registerGemgFenjie() {
    // The module's file name carries a "g" the class name has not.
    registerScreenClass("src.ui.packsack.GemgFenjie", pack::openedWithTable<GemFenjie>("gem decomposition", true));
}
