/*
 * Asks for a yes or no, sends the request on yes and applies the reply in two stages. The stored
 * data changes first, through a copied context that works without the popup; only then is the
 * popup looked up, removed and replaced by the home screen. A refusal shows a hint and changes
 * nothing.
 */
#include "ui/union/JiesanLayer.h"

#include "arenaprotocol.h"
#include "commonData/Errors.h"
#include "commonData/GameData.h"
#include "engine/Log.h"
#include "dialog/DialogTool.h"
#include "tools/ScreenKit.h"
#include "tools/UITool.h"
#include "ui/union/UnionRecords.h"
#include "ui/union/UnionWidgets.h"
#include "tools/Texts.h"

std::shared_ptr<JiesanLayer> JiesanLayer::create(const ScreenContext& context) {
    auto layer = std::make_shared<JiesanLayer>();
    layer->context_ = context;
    layer->init();
    return layer;
}

bool JiesanLayer::init() {
    setName("JiesanLayer");
    auto weak = weakSelf<JiesanLayer>();
    auto close = kit::removeWhenAlive(weak);
    float top = kit::addWindow(shared_from_this(), 600, 420, texts::get("guild_manage_title"), close);
    addChild(kit::label(texts::get("guild_dissolve_note_1"), 22, 384, top - 110));
    addChild(kit::label(texts::get("guild_dissolve_note_2"), 22, 384, top - 150));
    auto yes = kit::imageButton("res/image/conmmon_quedinganniu.png", "confirm", [weak] {
        if (auto self = weak.lock()) self->confirm();
    });
    // Both buttons sit at y 428, which is 70 above 358, the bottom edge of a 420-high window
    // centred on 568.
    yes->setPosition(264, 568 - 420 / 2 + 70);
    addChild(yes);
    auto no = kit::imageButton("res/image/conmmon_quxiaoanniu.png", "cancel", close);
    no->setPosition(504, 568 - 420 / 2 + 70);
    addChild(no);
    return true;
}

void JiesanLayer::applyDissolved(GameData& data, const engine::Value::List& values) {
    if (data.USER_MSG) {
        data.USER_MSG->mUnionID = 0;
        data.USER_MSG->mUnionName.clear();
    }
    // Membership and applicants are cleared before the reply's position is read, so an unusable
    // position costs only the hole in the list and a log line.
    guild::forgetApplicants(data);
    // An empty reply gives no position, and the test below stops before dereferencing it.
    auto position = values.empty() ? std::nullopt : values[0].toInt();
    if (!position || !guild::makeHole(data.UNION_SHUXING, *position))
        engine::log("guild: the dissolved guild's position is outside the stored list");
}

void JiesanLayer::confirm() {
    auto weak = weakSelf<JiesanLayer>();
    kit::request(context_, MSG_ID::protoDissolveUnion, {engine::Value(context_.data->GET_UNION_INDEX)},
                   [weak, context = context_](const engine::Value::List& values) {
                       if (guild::isRefusal(values)) return void(DialogTool::hint(Errors::kGenericFailure));
                       applyDissolved(*context.data, values);
                       // The popup may be destroyed, or still referenced but already off the
                       // screen, so both the pointer and the parent are checked. The local shared
                       // pointer also keeps the layer alive while it removes itself.
                       auto self = weak.lock();
                       if (!self || !self->getParent()) return;
                       self->removeFromParent();
                       kit::open(context, "home");
                   });
}

engine::ButtonPtr JiesanLayer::button(const std::string& name) const {
    return std::dynamic_pointer_cast<engine::Button>(getChildByName(name));
}
