/*
 * Shows the join condition popup and keeps one flag, autoJoin_, behind its two boxes. Box touches
 * and the starting value both go through choose, which sets the flag and redraws both boxes
 * together. Save then hands that flag to three places in turn: the server, the guild's entry in
 * the loaded list and the device's store.
 */
#include "ui/union/ShezhiLayer.h"

#include "Global.h"
#include "arenaprotocol.h"
#include "commonData/GameData.h"
#include "manager/LocalDataManager.h"
#include "tools/LuaTool.h"
#include "tools/ScreenKit.h"
#include "tools/UITool.h"
#include "ui/union/UnionRecords.h"
#include "ui/union/UnionWidgets.h"
#include "tools/Texts.h"

namespace {

constexpr const char* kBox = "res/image/conmmon_gouxuankuang.png";
constexpr const char* kTick = "res/image/check_box_select.png";

}  // namespace

// The index alone is not enough: the entry found there must also carry the player's own guild id,
// otherwise the caller gets null and not somebody else's guild.
UnionSummary* ShezhiLayer::ownGuild() const {
    UnionSummary* own = guild::entryAt(context_.data->UNION_SHUXING, context_.data->GET_UNION_INDEX);
    return own && own->mUnionID == guild::playerUnionId(*context_.data) ? own : nullptr;
}

// Each failure on the way (no store, text that does not parse, flags of the wrong form) ends in
// false, meaning apply and wait. A stored {true, false} gives true, while {true, true} is rejected
// and gives false.
bool ShezhiLayer::storedAutoJoin() {
    auto store = Global::instance().LocalDataManager;
    if (!store) return false;
    std::string text = store->getStringForKey(LocalDataManager::kShenqingType, LocalDataManager::kShenqingTypeDefault);
    auto table = LuaTool::stringToTable(text);
    if (!table) return false;
    const engine::Value& flags = (*table)["shenqing_t"];
    // Only the form this popup writes counts: two flags, exactly one of them set.
    if (!flags[1].isBool() || !flags[2].isBool() || flags[1].asBool() == flags[2].asBool()) return false;
    return flags[1].asBool();
}

std::shared_ptr<ShezhiLayer> ShezhiLayer::create(const ScreenContext& context) {
    auto layer = std::make_shared<ShezhiLayer>();
    layer->context_ = context;
    layer->init();
    return layer;
}

bool ShezhiLayer::init() {
    setName("ShezhiLayer");
    auto weak = weakSelf<ShezhiLayer>();
    float top = kit::addWindow(shared_from_this(), 600, 560, texts::get("guild_condition_title"), kit::removeWhenAlive(weak));
    struct Block {
        const char* caption;
        const char* line1;
        const char* line2;
        bool autoJoin;
        float y;
    };
    for (const Block& b :
         {Block{texts::get("guild_condition_auto").c_str(), texts::get("guild_condition_auto_note").c_str(), nullptr,
                true, top - 110},
          Block{texts::get("guild_condition_apply").c_str(), texts::get("guild_condition_apply_note_1").c_str(),
                texts::get("guild_condition_apply_note_2").c_str(), false, top - 260}}) {
        addChild(kit::label(b.caption, 26, 110, b.y + 30, 0));
        addChild(kit::label(b.line1, 20, 110, b.y - 10, 0));
        if (b.line2) addChild(kit::label(b.line2, 20, 110, b.y - 40, 0));
        auto box = engine::CheckBox::create(kBox, kTick);
        box->setPosition(600, b.y);
        // Copied out of the loop variable because the callback outlives it. For the apply box mine
        // is false, so ticking it calls choose(false) and clearing it calls choose(true).
        bool mine = b.autoJoin;
        // A touch on a box turns its choice on when it ticks it and the other one when
        // it clears it.
        box->setCallback([weak, mine](engine::CheckBox&, bool selected) {
            if (auto self = weak.lock()) self->choose(selected ? mine : !mine);
        });
        addChild(box);
        (b.autoJoin ? autoBox_ : applyBox_) = box;
    }
    const UnionSummary* own = ownGuild();
    // Has to follow the loop, since choose dereferences both boxes.
    choose(own ? own->mAutoJoin : storedAutoJoin());

    auto saveButton = kit::imageButton(guild::kSaveButton, "save", [weak] {
        if (auto self = weak.lock()) self->save();
    });
    saveButton->setPosition(384, 568 - 560 / 2 + 70);
    addChild(saveButton);
    return true;
}

void ShezhiLayer::choose(bool autoJoin) {
    autoJoin_ = autoJoin;
    autoBox_->setSelected(autoJoin);
    applyBox_->setSelected(!autoJoin);
}

// The setting is written as a pair of opposite flags, for example {true, false} for join at once,
// because storedAutoJoin refuses a pair whose flags are equal.
void ShezhiLayer::save() {
    kit::notify(context_, MSG_ID::protoSetAutoJoin,
                {engine::Value(context_.data->GET_UNION_INDEX), engine::Value(autoJoin_)});
    // The notify has no reply and the list comes again only when asked for: the guild's
    // record takes the choice now, so the popup reopens with it and a second save keeps it.
    if (UnionSummary* own = ownGuild()) own->mAutoJoin = autoJoin_;
    engine::Value setting(engine::Value::Map{});
    setting.set("shenqing_t", engine::Value(engine::Value::List{engine::Value(autoJoin_), engine::Value(!autoJoin_)}));
    if (auto store = Global::instance().LocalDataManager)
        store->setStringForKey(LocalDataManager::kShenqingType, LuaTool::tableToString(setting));
    // Removal may drop the parent's reference, so this one keeps the layer alive until the method
    // returns.
    auto keep = shared_from_this();
    removeFromParent();
}

engine::ButtonPtr ShezhiLayer::button(const std::string& name) const {
    return std::dynamic_pointer_cast<engine::Button>(getChildByName(name));
}
