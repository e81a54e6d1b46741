#include "ui/union/UnionWidgets.h"

#include <any>

#include "Global.h"
#include "commonData/GameData.h"
#include "dialog/KillMessageDialog.h"
#include "engine/Sprite.h"
#include "arenaprotocol.h"
#include "engine/Log.h"
#include "manager/UIManager.h"
#include "ui/union/UnionRecords.h"
#include "menu/EntryWidgets.h"
#include "net/NetManager.h"
#include "dialog/DialogTool.h"
#include "tools/UITool.h"

namespace guild {

float addBackdrop(const engine::NodePtr& parent, const std::string& title) {
    UITool::addShadedRoleBackground(parent, gameData.USER_MSG ? gameData.USER_MSG->heroid : 0);
    UITool::addComMenu(parent);
    auto bar = engine::Sprite::create("res/image/conmmon_taitoudiban.png");
    bar->setName("titleBar");
    bar->setPosition(entry::fitTop(384, 1105));
    parent->addChild(bar, 2);
    auto label = UITool::createLabel(title, 30);
    label->setPosition(entry::fitTop(384, 1105));
    parent->addChild(label, 2);
    return bar->getBoundingBox().minY();
}

float addWindow(const engine::NodePtr& parent, float width, float height, const std::string& title,
                std::function<void()> onClose) {
    return DialogTool::addWindow(parent, width, height, title, std::move(onClose));
}

std::shared_ptr<engine::LabelAtlas> digits(int64_t value, const char* sheet, int width, int height) {
    return engine::LabelAtlas::create(std::to_string(value), sheet, width, height, '0');
}

engine::LabelPtr text(const std::string& s, float size, float x, float y, float anchorX) {
    auto l = UITool::createLabel(s, size);
    l->setAnchorPoint(engine::Vec2(anchorX, 0.5f));
    l->setPosition(x, y);
    return l;
}

engine::ButtonPtr button(const std::string& image, const std::string& name, std::function<void()> action) {
    std::string pressed = entry::pressedImage(image);
    auto b = UITool::createBut(image, pressed, 0, entry::onTap(std::move(action)));
    b->setName(name);
    return b;
}

void request(int messageId, engine::Value::List values, Reply reply) {
    auto net = Global::instance().netManager;
    if (!net) return;
    net->send2Center([reply = std::move(reply)](int, const engine::Value::List& v) {
        if (reply) reply(v);
    }, messageId, std::move(values));
}

void notify(int messageId, engine::Value::List values) {
    if (auto net = Global::instance().netManager) net->send2Center(nullptr, messageId, std::move(values));
}

void requestDetail(std::function<void(std::optional<UnionDetail>)> reply) {
    request(MSG_ID::protoGetUnionInfo, {engine::Value(gameData.GET_UNION_INDEX)},
            [reply = std::move(reply)](const engine::Value::List& values) {
                reply(values.empty() || isRefusal(values) ? std::nullopt : UnionDetail::decode(values[0]));
            });
}

void openKey(const char* key, const std::vector<std::any>& args) {
    if (auto ui = Global::instance().UIManager) ui->openui(key, args);
}

void refreshHome() {
    request(MSG_ID::protoGetUnionList, {}, [](const engine::Value::List& values) {
        if (values.empty() || isRefusal(values)) return;
        auto list = records::decodeUnionList(values[0]);
        if (!list) return;
        int64_t position = positionOf(*list, playerUnionId());
        if (position == 0) {
            engine::log("guild: the fresh list holds no entry of the player's guild");
            return;
        }
        const UnionSummary& fresh = (*list)[size_t(position - 1)];
        if (UnionSummary* stored = const_cast<UnionSummary*>(entryAt(gameData.UNION_SHUXING, gameData.GET_UNION_INDEX));
            stored && stored->mUnionID == fresh.mUnionID) {
            int64_t index = stored->gonghuiindex;
            *stored = fresh;
            stored->gonghuiindex = index;
        }
        Global::instance().applyEvent("updataMyunion", {engine::Value(position), values[0][position]});
    });
}

}  // namespace guild
