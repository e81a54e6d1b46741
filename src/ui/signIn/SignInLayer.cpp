/*
 * Turns the sign-in table into a scrolling calendar and a tap on a cell into one request to the
 * server. The popup works from its own copies of the count and date, taken from the player record
 * in init and replaced in onSigned, and build draws from those copies and the table. A change to
 * either therefore shows after another build. A tap runs from the cell's callback to signIn, and
 * the reply updates the shared game data first and the popup afterwards, if it still exists. The
 * registration at the end supplies the loader for the path that init asks for.
 */
#include "ui/signIn/SignInLayer.h"

#include "Global.h"
#include "arenaprotocol.h"
#include "commonData/Errors.h"
#include "commonData/GameData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "commonData/combatInfo/SignInInfo.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "engine/Time.h"
#include "manager/ScreenClass.h"
#include "net/ServerLink.h"
#include "net/Refusal.h"
#include "tools/LuaTool.h"
#include "tools/ScreenKit.h"
#include "tools/UITool.h"
#include "dialog/DialogTool.h"
#include "tools/Texts.h"

namespace {

const char* const kPlate = "res/image/conmmon_dian9bantoudiban1.png";
// The frame: 612 by 770, centred on the canvas.
constexpr float kFrameWidth = 612;
constexpr float kFrameHeight = 770;
constexpr float kCountPlateY = 885;
constexpr float kListWidth = 570;
constexpr float kListHeight = 550;
// The list reaches from 297 to 847, between the bottom plate at 240 and the count plate at 885, so
// these heights have to be changed together.
constexpr float kListBottom = 297;
constexpr float kBottomPlateY = 240;
// Rows of four day cells, 180 points high, cell centres 140 points apart.
constexpr float kRowHeight = 180;
constexpr float kCellGap = 140;
constexpr float kCellWidth = 134;
constexpr float kCellHeight = 172;

}  // namespace

// The context must be in place before init, which reads the player record through it. init also
// needs the layer to be owned by a shared pointer already, because build hands out shared and weak
// references to it; that is why this work is not done in a constructor.
std::shared_ptr<SignInLayer> SignInLayer::create(const ScreenContext& context) {
    auto layer = std::make_shared<SignInLayer>();
    layer->context_ = context;
    layer->init();
    return layer;
}

bool SignInLayer::init() {
    setName("SignInLayer");
    table_ = Global::instance().LoadLua<SignInInfo>("src.commonData.combatInfo.SignInInfo");
    const GameData& data = *context_.data;
    // Without a player record the count stays 0 and the date empty, so day 1 is the next day to
    // sign.
    if (const PlayerRecord* p = data.USER_MSG ? &*data.USER_MSG : nullptr) {
        count_ = int(p->mSignCount);
        date_ = p->mSignDate;
    }
    build();
    return true;
}

void SignInLayer::build() {
    removeAllChildren();
    list_.reset();
    // The buttons belong to the popup, so a strong pointer in their callbacks would make a cycle
    // and keep the popup alive after it is closed.
    auto weak = weakSelf<SignInLayer>();
    // Like the mail box: the window's corner close, and the big one under the calendar.
    DialogTool::addWindow(shared_from_this(), kFrameWidth, kFrameHeight, texts::get("sign_in_title"),
                          kit::removeWhenAlive(weak), 30, "corner");
    UITool::addTextBand(shared_from_this(), kPlate, 574, 65, kCountPlateY,
                        texts::format("sign_in_count", {engine::Value(count_)}), 30);

    list_ = engine::ListView::create(engine::Size(kListWidth, kListHeight));
    list_->setPosition(384 - kListWidth / 2, kListBottom);
    addChild(list_);
    std::vector<const SignInInfoRow*> days = table_ ? table_->countUp() : std::vector<const SignInInfoRow*>{};
    // Each pass takes up to four days. Ten days give rows starting at indexes 0, 4 and 8, and the
    // second test of the inner loop ends the last row after two cells. A null table gives no rows
    // at all.
    for (size_t first = 0; first < days.size(); first += kDaysPerRow) {
        auto row = engine::Node::create();
        row->setContentSize(engine::Size(kListWidth, kRowHeight));
        for (size_t col = 0; col < size_t(kDaysPerRow) && first + col < days.size(); ++col) {
            auto cell = makeDayCell(*days[first + col]);
            // The offset of 1.5 centres four columns on the middle of the row: 285 - 210, 285 -
            // 70, 285 + 70 and 285 + 210 give centres at 75, 215, 355 and 495. Cells 134 wide then
            // stand 6 points apart. Another number of days per row needs another offset.
            cell->setPosition(kListWidth / 2 + (float(col) - 1.5f) * kCellGap, kRowHeight / 2);
            row->addChild(cell);
        }
        list_->pushBackCustomItem(row);
    }

    UITool::addBand(shared_from_this(), kPlate, 574, 80, kBottomPlateY);
    auto close = kit::imageButton("res/image/youjian/youjian_guanbianniu.png", "close", kit::removeWhenAlive(weak));
    close->setPosition(384, kBottomPlateY);
    addChild(close);
}

// Draws one reward per cell: a prop wins over gold, and gold over diamonds. The tap callback keeps
// just the day number, and signIn decides at the time of the tap whether that day may be signed.
engine::ButtonPtr SignInLayer::makeDayCell(const SignInInfoRow& row) {
    int day = row.ID;
    auto weak = weakSelf<SignInLayer>();
    auto cell = UITool::create9But(kPlate, kPlate, 0, engine::Size(kCellWidth, kCellHeight), kit::onTap([weak, day] {
                                       if (auto self = weak.lock()) self->signIn(day);
                                   }));
    // dayCell finds the cell again by this name.
    cell->setName("day" + std::to_string(day));
    engine::Vec2 centre(kCellWidth / 2, kCellHeight / 2 - 10);

    auto dayText = UITool::createLabel(texts::format("sign_in_day", {engine::Value(day)}), 30);
    dayText->setPosition(kCellWidth / 2, kCellHeight - 22);
    cell->addChild(dayText);

    if (row.PROP) {
        // An unknown prop is logged once and still drawn, with item id 0 and colour 1. If no goods
        // widget comes back, the cell has no picture but keeps its day and its tap.
        const PropInfoRow* prop = context_.tables->PropInfo.find(*row.PROP);
        if (!prop) engine::logOnce("signIn.prop." + *row.PROP, "sign-in: no prop row " + *row.PROP);
        ItemRecord item;
        item.mType = 2;
        item.mItemID = prop ? prop->ID : 0;
        item.mItemNum = row.NUM.value_or(1);
        item.mColor = prop ? prop->COLOR : 1;
        if (auto goods = UITool::createGoods(*context_.tables, item)) {
            goods->setPosition(centre);
            cell->addChild(goods);
        }
    } else {
        // A row with neither prop nor gold is shown as diamonds, with 0 when the diamond column is
        // empty too.
        bool gold = row.GOLD.has_value();
        auto frame = engine::Sprite::create("res/image/conmmon_wupinkuang1.png");
        frame->setPosition(centre);
        cell->addChild(frame);
        engine::Size box = frame->getContentSize();
        auto icon = engine::Sprite::create(gold ? "res/image/conmmon_jinbiicon.png" : "res/image/conmmon_zuanshiicon.png");
        icon->setPosition(box.width / 2, box.height / 2);
        icon->setScale(2);
        frame->addChild(icon);
        auto amount = UITool::createLabel(std::to_string(gold ? *row.GOLD : row.DIAMOND.value_or(0)), 22);
        amount->setTextColor(engine::Color4B(255, 0, 0, 255));
        // Anchored at its lower right corner, so a longer amount grows to the left and stays
        // inside the frame.
        amount->setAnchorPoint(engine::Vec2(1, 0));
        amount->setPosition(box.width - 4, 4);
        frame->addChild(amount);
        auto name = UITool::createLabel(gold ? texts::get("common_gold") : texts::get("common_diamond"), 16);
        name->setPosition(box.width / 2, -10);
        frame->addChild(name);
    }

    // Signed days run from 1 without gaps, so the count alone decides the mask: a count of 5
    // covers days 1 to 5. A signed day shows no VIP badge, and a VIP value outside 1 to 15 gives
    // none either, as the value becomes part of the image name.
    if (day <= count_) {
        auto mask = engine::Sprite::create("res/image/signIn/qiandao_yiqiandaomengban.png");
        mask->setPosition(centre);
        cell->addChild(mask);
    } else if (row.VIP >= 1 && row.VIP <= 15) {
        auto badge =
            engine::Sprite::create(LuaTool::format("res/image/signIn/qiandao_v%d.png", {engine::Value(row.VIP)}));
        badge->setPosition(centre);
        cell->addChild(badge);
    }
    return cell;
}

engine::ButtonPtr SignInLayer::dayCell(int day) const {
    if (!list_) return nullptr;
    std::string name = "day" + std::to_string(day);
    for (const auto& row : list_->getItems()) {
        for (const auto& cell : row->getChildren()) {
            if (cell->getName() == name) return std::dynamic_pointer_cast<engine::Button>(cell);
        }
    }
    return nullptr;
}

// Only the day after the count gets through: with a count of 5, taps on day 5 or day 7 end
// silently and day 6 goes on.
void SignInLayer::signIn(int day) {
    if (day <= count_) return;
    if (day != count_ + 1) return;
    // Today as the game's clock reads it, which tests and the scripted runner fix.
    if (date_ && engine::Clock::todayYmd() == std::to_string(*date_)) {
        // The stored date is compared as decimal text, so it must use the same digits as the
        // clock's year, month and day. A player without a date skips this test.
        DialogTool::hint(460);
        return;
    }
    auto net = context_.link.lock();
    if (!net) return;
    auto weak = weakSelf<SignInLayer>();
    // The handler carries its own copy of the context, so it can update the game data without the
    // popup.
    net->send(
        [weak, context = context_](int, const engine::Value::List& values) {
            // Plain numbers rather than optionals: the optimiser cannot tell that a checked
            // optional is set, and warns.
            auto whole = [](const engine::Value& v, int64_t& out) {
                std::optional<int64_t> n = v.toInt();
                if (n) out = *n;
                return n.has_value();
            };
            // The reply holds the date first and the count second. The size is tested before
            // either value is read, and nothing is changed unless both are whole numbers.
            int64_t date = 0, count = 0;
            if (isRefusal(values) || values.size() < 2 || !whole(values[0], date) ||
                !whole(values[1], count)) {
                engine::log("sign-in: refused or malformed reply");
                DialogTool::hint(Errors::kGenericFailure);
                return;
            }
            // The dot is cleared before the event is applied, so whatever the event redraws finds
            // it off already. The player record takes the new count and date after that.
            GameData& data = *context.data;
            data.NEW_HONGDIAN.set(10, 0);
            context.applyEvent("updataHome");
            if (data.USER_MSG) {
                data.USER_MSG->mSignCount = count;
                data.USER_MSG->mSignDate = date;
            }
            DialogTool::hint(462);
            // The popup may have been closed while the reply was on its way; the record
            // above is updated all the same.
            if (auto self = weak.lock()) self->onSigned(date, count);
        },
        MSG_ID::protoSign);
}

// Takes the server's count as it stands instead of adding one. The rebuild makes new cells, so a
// pointer got from dayCell earlier no longer belongs to the calendar.
void SignInLayer::onSigned(int64_t date, int64_t count) {
    count_ = int(count);
    date_ = date;
    build();
}

void SignInLayer::onEnter() {
    engine::Layer::onEnter();
    engine::log("SignInLayer enter");
}

void SignInLayer::onExit() {
    engine::log("SignInLayer exit");
    engine::Layer::onExit();
}

void registerSignInLayer() {
    registerScreenClass("src.ui.signIn.SignInLayer", createScreen<SignInLayer>);
    // The sign-in table stands outside the catalogue: whoever asks for it by its path gets a
    // table loaded from the shipped data.
    registerModule<SignInInfo>("src.commonData.combatInfo.SignInInfo",
                               []() -> std::shared_ptr<SignInInfo> {
                                   auto table = std::make_shared<SignInInfo>();
                                   std::string error;
                                   auto dir = engine::Resources::instance().root() / "res" / "data";
                                   // A failed load is logged and gives null, which build accepts
                                   // by showing an empty list.
                                   if (!table->load(dir, &error)) {
                                       engine::log("sign-in: table did not load: ", error);
                                       return nullptr;
                                   }
                                   return table;
                               });
}
