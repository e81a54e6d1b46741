/*
 * Shows the mail list and carries out deleting and taking through the center server. The rows are
 * drawn from the array mails_, and whenever a mail in it is marked read or dropped, build()
 * follows: it refreshes the home screen's dot, sorts the array and makes the widgets anew. Sending
 * a request changes nothing by itself; a mail leaves the array only once a reply or the mail
 * detail's event names its index. The callbacks hold the layer weakly, because it can be closed
 * while a reply is still on its way.
 */
#include "ui/mail/MailLayer.h"

#include <algorithm>

#include "arenaprotocol.h"
#include "commonData/Errors.h"
#include "commonData/GameData.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "manager/CallManger.h"
#include "manager/UIManager.h"
#include "net/ServerLink.h"
#include "net/Refusal.h"
#include "tools/ScreenKit.h"
#include "tools/UITool.h"
#include "dialog/DialogTool.h"
#include "tools/Texts.h"

namespace {

// Has to equal the red dot slot of the "mail" entry in the home screen's button table, which reads
// this flag when it draws the button.
constexpr int kMailDot = 11;
constexpr const char* kPlate = "res/image/conmmon_dian9bantoudiban1.png";

// The frame: 612 by 760, centred on the canvas.
constexpr float kFrameWidth = 612;
constexpr float kFrameHeight = 760;
constexpr float kFrameTop = UITool::windowTop(kFrameHeight);
constexpr float kCountBandY = 880;
constexpr float kListBottom = 395;
constexpr float kBottomBandY = 290;
// A row: the button inside its 130-point slot, the unread mark at the left, three lines
// beside it, one button at the right.
constexpr float kRowWidth = 560;
// Six points less than the slot's 130; centred in it, the button leaves 3 points free above and
// below.
constexpr float kRowButtonHeight = 124;
constexpr float kUnreadMarkX = 52;
constexpr float kLineX = 104;
// The lines are 36 apart around 62, the middle of the 124-point button.
constexpr float kLineY[3] = {98, 62, 26};
constexpr float kRowActionX = 480;

// The order counts: onEnter() binds entry 0 to the deletion through the server and entry 1 to the
// drop from the array alone.
const char* const kEvents[] = {"mail_delmail", "DelMailForMailTableUpdata"};

// makeRow() names a row with this and row() searches with it, so the two cannot drift apart. Index
// 7 gives "mail7".
std::string rowName(int64_t index) { return "mail" + std::to_string(index); }

// Dark brown: the row plates are cream.
constexpr kit::Text kLine{.size = 24, .anchor = {0, 0.5f}, .colour = engine::Color4B(74, 42, 18, 255)};

}  // namespace

std::shared_ptr<MailLayer> MailLayer::create(std::vector<MailRecord> mails, const ScreenContext& context) {
    auto layer = std::make_shared<MailLayer>();
    layer->context_ = context;
    layer->init(std::move(mails));
    return layer;
}

bool MailLayer::init(std::vector<MailRecord> mails) {
    setName("MailLayer");
    mails_ = std::move(mails);
    build();
    return true;
}

void MailLayer::build() {
    removeAllChildren();
    // Lets go of the old list too, so that row() does not find buttons that have just left the
    // panel.
    list_.reset();

    // The flag is stored before the event is raised, because the home screen reads it while
    // rebuilding. In the other order it would draw the dot from the previous state.
    context_.data->NEW_HONGDIAN.set(kMailDot, getnoreadnum() > 0 ? 1 : 0);
    context_.applyEvent("updataHome");

    auto weak = weakSelf<MailLayer>();
    DialogTool::addWindow(shared_from_this(), kFrameWidth, kFrameHeight, texts::get("mail_title"), kit::removeWhenAlive(weak), 30,
                          "corner");
    UITool::addTextBand(shared_from_this(), kPlate, 574, 60, kCountBandY,
                        texts::format("mail_unread", {engine::Value(int64_t(getnoreadnum()))}), 26);

    UITool::addBand(shared_from_this(), kPlate, 574, 100, kBottomBandY);

    auto close = kit::imageButton("res/image/youjian/youjian_guanbianniu.png", "close", kit::removeWhenAlive(weak));
    close->setPosition(234, kBottomBandY);
    addChild(close);
    auto takeAll = kit::imageButton("res/image/renwu/renwu_yijianlingquanniu.png", "takeAll", [weak] {
        if (auto self = weak.lock()) self->GetAllMailItem();
    });
    takeAll->setPosition(534, kBottomBandY);
    addChild(takeAll);
    initList();
}

void MailLayer::initList() {
    // Sorts the member itself, not a copy, so mails() returns the mails in the same order as the
    // rows below.
    MailTableSort(mails_);
    list_ = engine::ListView::create(engine::Size(kListWidth, kListHeight));
    list_->setBounceEnabled(false);
    // The x given is the list's left edge: 384 - 570 / 2 = 99 centres it on the canvas.
    list_->setPosition(384 - kListWidth / 2, kListBottom);
    addChild(list_);
    for (const MailRecord& mail : mails_) list_->pushBackCustomItem(makeRow(mail));
}

engine::NodePtr MailLayer::makeRow(const MailRecord& mail) {
    bool unread = mail.mIsOpen == 0;
    int64_t index = mail.mIndex;
    auto weak = weakSelf<MailLayer>();

    auto slot = engine::Node::create();
    slot->setContentSize(engine::Size(kListWidth, kRowHeight));
    const char* ground = unread ? "res/image/youjian/youjian_weidudiban.png" : kPlate;
    // The row names its mail by index, never by a place in the array: the array is
    // reordered and shortened by every rebuild, the tapped row's own among them.
    auto row = UITool::create9But(ground, ground, 0, engine::Size(kRowWidth, kRowButtonHeight), kit::onTap([weak, index] {
                                      if (auto self = weak.lock()) self->openMail(index, true);
                                  }));
    row->setName(rowName(index));
    row->setPosition(kListWidth / 2, kRowHeight / 2);
    slot->addChild(row);

    row->addChild(kit::label(mail.mTitle, kLine, kLineX, kLineY[0]));
    row->addChild(kit::label(texts::get("mail_sender") + mail.mSenderName, kLine, kLineX, kLineY[1]));
    row->addChild(kit::label(mailDateText(mail.mDate), kLine, kLineX, kLineY[2]));
    if (unread) {
        auto mark = engine::Sprite::create("res/image/youjian/youjian_weidubiaoshi.png");
        mark->setPosition(kUnreadMarkX, kRowButtonHeight / 2);
        row->addChild(mark);
    }

    engine::ButtonPtr action;
    // An attachment not yet taken puts "take" where "delete" would be, so such a mail cannot be
    // deleted from its row. "take" sends no request itself: it opens the detail, where the
    // attachment is taken, and passes false so that the mail stays unread here.
    if (mail.mIsHaveItem == 1 && mail.mGetItem == 0) {
        action = kit::imageButton("res/image/youjian/youjian_lingquanniu.png", "take", [weak, index] {
            if (auto self = weak.lock()) self->openMail(index, false);
        });
    } else {
        action = kit::imageButton("res/image/youjian/youjian_shanchuanniu.png", "delete", [weak, index] {
            if (auto self = weak.lock()) self->delmail(index);
        });
    }
    action->setPosition(kRowActionX, kRowButtonHeight / 2);
    row->addChild(action);
    return slot;
}

// Sorts by group, then by date, then by index, the last two descending. A read mail dated 300, an
// unread plain one dated 200 and an unread one with an attachment dated 100 come out as 100, 200,
// 300, since the group outweighs the date. Attachments count only among unread mails; read ones
// all share group 2.
void MailLayer::MailTableSort(std::vector<MailRecord>& mails) {
    auto group = [](const MailRecord& m) {
        if (m.mIsOpen != 0) return 2;
        return m.mIsHaveItem == 1 ? 0 : 1;
    };
    std::stable_sort(mails.begin(), mails.end(), [&](const MailRecord& a, const MailRecord& b) {
        if (group(a) != group(b)) return group(a) < group(b);
        if (a.mDate != b.mDate) return a.mDate > b.mDate;
        return a.mIndex > b.mIndex;
    });
}

int MailLayer::getnoreadnum() const {
    return int(std::count_if(mails_.begin(), mails_.end(), [](const MailRecord& m) { return m.mIsOpen == 0; }));
}

engine::ButtonPtr MailLayer::row(int64_t index) const {
    // There is no list before the first build, so the lookup has to allow for null.
    if (!list_) return nullptr;
    std::string name = rowName(index);
    for (const auto& slot : list_->getItems()) {
        if (auto found = slot->getChildByName(name)) return std::dynamic_pointer_cast<engine::Button>(found);
    }
    return nullptr;
}

engine::ButtonPtr MailLayer::rowButton(int64_t index, const std::string& name) const {
    auto r = row(index);
    return r ? std::dynamic_pointer_cast<engine::Button>(r->getChildByName(name)) : nullptr;
}

engine::ButtonPtr MailLayer::button(const std::string& name) const {
    return std::dynamic_pointer_cast<engine::Button>(getChildByName(name));
}

// --- the controls ------------------------------------------------------------------------

void MailLayer::openMail(int64_t index, bool markRead) {
    if (auto ui = context_.router.lock()) ui->openui("mail_msg", {engine::Value(index)});
    if (!markRead) return;
    // Looked up again by index, since a place in the array does not survive a rebuild. The read
    // mark is set on the panel's own copy, and build() then moves the mail into the read group.
    // The index is passed by value, as build() removes the very row whose tap led here.
    auto it = std::find_if(mails_.begin(), mails_.end(), [index](const MailRecord& m) { return m.mIndex == index; });
    if (it == mails_.end()) return;
    it->mIsOpen = 1;
    build();
}

void MailLayer::close() { removeFromParent(); }

void MailLayer::delmail(int64_t index) {
    auto link = context_.link.lock();
    if (!link) return;
    auto weak = weakSelf<MailLayer>();
    link->send2Center(
        [weak](int, const engine::Value::List& values) {
            // The deletion counts as done only if the reply is no refusal and its first value is a
            // whole number. That number, not the index sent, decides which mail is dropped.
            auto deleted = values.empty() ? std::nullopt : values[0].toInt();
            if (isRefusal(values) || !deleted) {
                // The mail stays: the server kept it.
                engine::log("mail: deletion refused or unreadable");
                DialogTool::hint(Errors::kGenericFailure);
                return;
            }
            DialogTool::hint(143);
            // The outcome hint above is shown even if the panel has been closed meanwhile; only
            // the array and the widgets need it alive.
            auto self = weak.lock();
            if (!self) return;
            self->DelMailForMailTable(*deleted);
            self->build();
        },
        MSG_ID::protoDeleteMail, {engine::Value(index)});
}

void MailLayer::GetAllMailItem() {
    engine::Value::List indexes;
    for (const MailRecord& mail : mails_)
        if (mail.mIsHaveItem == 1) indexes.emplace_back(mail.mIndex);
    if (indexes.empty()) {
        DialogTool::hint(144);
        return;
    }
    auto link = context_.link.lock();
    if (!link) return;
    auto weak = weakSelf<MailLayer>();
    link->send2Center(
        [weak](int, const engine::Value::List& values) {
            const engine::Value* taken = values.empty() ? nullptr : &values[0];
            // An empty map is accepted beside a list, as a reply that names no mails. Other types,
            // and a reply without values, count as failures and leave the array as it is.
            bool emptyTable = taken && taken->isMap() && taken->size() == 0;
            if (isRefusal(values) || !taken || (!taken->isList() && !emptyTable)) {
                engine::log("mail: taking every attachment refused or unreadable");
                DialogTool::hint(Errors::kGenericFailure);
                return;
            }
            DialogTool::hint(142);
            auto self = weak.lock();
            if (!self) return;
            // Only the mails named in the reply go, so one that was sent but not confirmed stays
            // listed. Entries that are not whole numbers are skipped. The rebuild waits until
            // after the loop, so several mails cost one rebuild.
            for (const engine::Value& index : taken->asList())
                if (auto n = index.toInt()) self->DelMailForMailTable(*n);
            self->build();
        },
        MSG_ID::protoGetAllItem, {engine::Value(std::move(indexes))});
}

// --- event handlers ------------------------------------------------------------------------

void MailLayer::DelMailForMailTableUpdata(int64_t index) {
    DelMailForMailTable(index);
    build();
}

// Changes the array without touching the widgets; the caller has to run build() afterwards.
// Erasing also invalidates iterators and references to the mails behind the erased one. An index
// not in the array is harmless and returns false.
bool MailLayer::DelMailForMailTable(int64_t index) {
    auto it = std::find_if(mails_.begin(), mails_.end(), [index](const MailRecord& m) { return m.mIndex == index; });
    if (it == mails_.end()) return false;
    mails_.erase(it);
    return true;
}

void MailLayer::onEnter() {
    engine::Layer::onEnter();
    auto calls = context_.events.lock();
    if (!calls) return;
    auto self = std::static_pointer_cast<MailLayer>(shared_from_this());
    std::weak_ptr<MailLayer> weak = self;
    // An event without arguments, or whose first one is not a whole number, yields no index, and
    // both handlers then ignore it.
    auto indexOf = [](const CallManger::Args& args) { return args.empty() ? std::nullopt : args[0].toInt(); };
    calls->registerFn(kEvents[0], std::weak_ptr<void>(self), [weak, indexOf](const CallManger::Args& args) {
        auto self = weak.lock();
        if (auto index = indexOf(args); self && index) self->delmail(*index);
    });
    calls->registerFn(kEvents[1], std::weak_ptr<void>(self), [weak, indexOf](const CallManger::Args& args) {
        auto self = weak.lock();
        if (auto index = indexOf(args); self && index) self->DelMailForMailTableUpdata(*index);
    });
}

void MailLayer::onExit() {
    if (auto calls = context_.events.lock())
        for (const char* name : kEvents) calls->unRegisterFn(name);
    engine::Layer::onExit();
}

void registerMailLayer() {
    registerScreenClass("src.ui.mail.MailLayer", [](const ScreenContext& context,
                                                     const ScreenArgs& args) -> engine::NodePtr {
        auto list = argValue(args, 0);
        // A missing argument and a list that fails to decode end the same way: no layer is made
        // and null is returned.
        auto mails = list ? MailRecord::decodeList(*list) : std::nullopt;
        if (!mails) {
            engine::log("mail: the mail list reply is unusable; the box stays closed");
            return nullptr;
        }
        return MailLayer::create(std::move(*mails), context);
    });
}
