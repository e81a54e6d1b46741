/*
 * Builds a two-column list of the members who lend a usable hero. All the work happens once, in
 * init: it makes the window, sizes the list to fit, then walks the members and adds a cell for
 * each one that mercenaryOf accepts. The detail is held by value, so later changes to the caller's
 * copy do not show.
 */
#include "ui/union/YongBingLayer.h"

#include "engine/Sprite.h"
#include "tools/Texts.h"
#include "tools/UITool.h"
#include "ui/union/UnionTeam.h"
#include "ui/union/UnionWidgets.h"

namespace {

constexpr float kFrameWidth = 680;
constexpr float kFrameHeight = 820;
constexpr float kListWidth = 620;
constexpr float kRowHeight = 130;
constexpr const char* kHead = "res/image/hero/hero_head_1.png";

}  // namespace

std::shared_ptr<YongBingLayer> YongBingLayer::create(UnionDetail detail, const ScreenContext& context) {
    auto layer = std::make_shared<YongBingLayer>();
    // The context must be set before init, which reads its tables.
    layer->context_ = context;
    layer->init(std::move(detail));
    return layer;
}

bool YongBingLayer::init(UnionDetail detail) {
    setName("YongBingLayer");
    detail_ = std::move(detail);
    // The close callback gets a weak reference, so it does not keep the layer alive.
    auto weak = weakSelf<YongBingLayer>();
    float top = kit::addWindow(shared_from_this(), kFrameWidth, kFrameHeight, texts::get("guild_mercenaries_title"), kit::removeWhenAlive(weak));
    // The bottom works out at 568 - 410 + 30 = 188.
    float listTop = top - 60, listBottom = 568 - kFrameHeight / 2 + 30;
    list_ = engine::ListView::create(engine::Size(kListWidth, listTop - listBottom));
    list_->setBounceEnabled(false);
    list_->setPosition(384 - kListWidth / 2, listBottom);
    list_->setName("list");
    addChild(list_, 1);

    engine::NodePtr row;
    const float cellWidth = kListWidth / 2;
    for (const auto& [userId, m] : detail_.mMember) {
        // Skipped before a column is chosen, so members without a usable hero leave no gap.
        if (!guild::mercenaryOf(m, *context_.tables)) continue;
        // The count of cells so far picks the column: the first member gets 0 and opens a row, the
        // second gets 1 and joins it, the third opens the next row.
        size_t column = shown_.size() % 2;
        if (column == 0) {
            row = engine::Node::create();
            row->setContentSize(engine::Size(kListWidth, kRowHeight));
            list_->pushBackCustomItem(row);
        }
        shown_.push_back(userId);
        auto cell = engine::Node::create();
        cell->setName("member" + std::to_string(userId));
        cell->setContentSize(engine::Size(cellWidth, kRowHeight));
        cell->setPosition(float(column) * cellWidth, 0);
        row->addChild(cell);
        auto ground = UITool::create9Sprite(guild::kPlate, cellWidth - 8, kRowHeight - 8);
        ground->setPosition(cellWidth / 2, kRowHeight / 2);
        cell->addChild(ground);
        auto frame = engine::Sprite::create(guild::kHeadFrame);
        frame->setPosition(66, kRowHeight / 2);
        cell->addChild(frame, 1);
        // Every cell shows this same picture, whichever hero is lent; the frame, at order 1, lies
        // over it.
        auto face = engine::Sprite::create(kHead);
        face->setPosition(66, kRowHeight / 2);
        cell->addChild(face);
        cell->addChild(kit::label(m.mRoleName, 22, 130, kRowHeight / 2 + 22, 0));
        cell->addChild(
            kit::label(texts::get("guild_hero_power") + std::to_string(m.mCapality), 20, 130, kRowHeight / 2 - 22, 0));
        if (m.mUserID == detail_.mMasterID) {
            auto badge = engine::Sprite::create(guild::kLeaderBadge);
            badge->setName("leader");
            badge->setPosition(cellWidth - 34, kRowHeight - 28);
            cell->addChild(badge, 2);
        }
    }
    return true;
}
