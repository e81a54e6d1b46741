// Every screen as a player sees it. A rich player (a high level, large sums, a full bag,
// every partner owned, many mails, a guild of members with long names and a long notice)
// signs in on the local server in this process; the client draws for real offscreen at
// three window shapes (640x960, 768x1136 and 1080x2340) and opens every screen the
// router's keys reach, the popups those screens open, the hint layer with several hints,
// and a window that changes its shape. Each view fails when:
//  - the log names a missing image, frame, sheet, font or sound, or a text key the text
//    table lacks;
//  - a text's glyphs leave the visible canvas, or the plate they sit on;
//  - two texts' glyphs overlap;
//  - a text is drawn under 8 points high;
//  - a text's contrast against what lies under it is below 3:1: the WCAG contrast ratio
//    between the text's colour (for an outlined text the better of its colour and its
//    outline's) and the median luminance of the frame drawn without texts over the
//    glyphs' box (engine/testing/TextCheck.h holds the rules of plates and boxes);
//  - on a window showing the whole canvas, something is drawn in the bands beside it.
// Only the texts of the view under test are judged (a popup's, not those of the screen
// dimmed beneath it), and only while they show (a text covered by a later picture is not
// judged). The few cases that are fine though the rules flag them, or are mended
// elsewhere, are listed in kExceptions and kBandExceptions, each with its reason. With
// HEROGRID_SHOTS set to a folder, every view is saved there as a PNG.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "Global.h"
#include "commonData/ComTag.h"
#include "commonData/GameData.h"
#include "commonData/Records.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "dialog/DialogTool.h"
#include "dialog/HintLabelDialog.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "engine/testing/TextCheck.h"
#include "engine/ui/Button.h"
#include "manager/LocalDataManager.h"
#include "manager/UIManager.h"
#include "menu/ComMainScene.h"
#include "tools/GameTool.h"
#include "ui/combatArray/CombatArrayLayer.h"
#include "ui/combatArray/HeroDetailMsgLayer.h"
#include "ui/packsack/PackTools.h"
#include "ui/union/GonghuiGongnnegLayer.h"
#include "ui/union/GonggaoLayer.h"
#include "server/Player.h"
#include "server/Server.h"

#include "LocalServerFixture.h"
#include "support/RenderHelpers.h"

namespace {

using engine::DrawnText;
using engine::TextFault;
using engine::Value;
namespace hs = herogrid::server;

struct Shape {
    int width, height;
};
void PrintTo(const Shape& s, std::ostream* os) { *os << s.width << "x" << s.height; }

// A view that the rules flag but a player reads well, or a fault mended elsewhere.
struct Exception {
    const char* view;  // the view's name, or "*" for every view
    const char* text;  // a part of the text; "#" for a text of digits alone, "*" for any
    TextFault::Kind kind;
    const char* reason;
};
const Exception kExceptions[] = {
    // The gold and diamond days draw their amount over the lower right of the enlarged
    // coin or gem picture, inside the item frame: the frame is the amount's plate, the
    // picture under it is not, and the amount reads there.
    {"signIn", "#", TextFault::Kind::OffPlate, "an amount over its picture, inside its frame"},
};

bool digitsOnly(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool excepted(const std::string& view, const TextFault& f) {
    for (const Exception& e : kExceptions) {
        if (std::string(e.view) != "*" && e.view != view) continue;
        std::string part = e.text;
        bool text = part == "*" || (part == "#" ? digitsOnly(f.text) : f.text.find(part) != std::string::npos);
        if (e.kind == f.kind && text) return true;
    }
    return false;
}

// Pictures that may reach a few points past the canvas (and so into the bands of a
// window showing the whole canvas).
struct BandException {
    const char* image;
    float points;
    const char* reason;
};
// None today: every picture keeps to the canvas.
const std::vector<BandException> kBandExceptions = {};

constexpr const char* kPassword = "pw-rich-1";
const char* const kNotice = "本公会每晚八点准时开启公会副本，请大家积极参加并按时捐献贡献度，谢谢合作！";

std::string shapeName(const Shape& s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

class EveryScreen : public scenario::LocalServerFixture, public testing::WithParamInterface<Shape> {
protected:
    EveryScreen()
        : LocalServerFixture({.asStarted = true,
                              .frame = engine::Size(float(GetParam().width), float(GetParam().height)),
                              .backend = engine::BackendKind::Offscreen,
                              .resourceRoot = HEROGRID_BUILD_DIR}) {}

    // --- the rich player ----------------------------------------------------------------

    int64_t account(const std::string& name, const std::string& roleName, int64_t level) {
        existingAccount(name, kPassword, level);
        const auto* a = server.store().findAccount(name);
        hs::Player& p = *server.store().player(a->userId);
        p.record.mRoleName = roleName;
        return a->userId;
    }

    void makeRichPlayer() {
        int64_t id = account("rich", "无敌的勇者大人", 60);
        const auto& design = server.world().design();
        hs::Player& p = *server.store().player(id);
        p.record.mGold = 987654321;
        p.record.mDiamond = 123456789;
        p.record.mPrestige = 8888888;
        p.record.mExp = 123456;
        p.record.mVIPLevel = 10;
        p.record.mRonglian = 99999;
        // Every partner owned: the first two fielded, the rest in the reserve.
        int64_t n = 0;
        for (auto& h : p.heroes) {
            h.id = n < 2 ? int64_t(2 + n * 3) : int64_t(101 + n - 2);
            h.Level = 55;
            ++n;
        }
        // A bag of one piece of every equipment and several goods.
        p.capacity = 200;
        int pieces = 0;
        for (const auto& entry : design.combat().EquipInfo) {
            if (++pieces > 80) break;
            p.bag[p.nextBagKey++] = hs::equipmentPiece(entry.row.ID, entry.row.COLOR, {.strength = 99, .endurance = 99}, 500);
        }
        int goods = 0;
        for (const auto& entry : design.combat().PropInfo) {
            if (++goods > 30) break;
            p.bag[p.nextBagKey++] = hs::itemStack(2, entry.row.ID, 999);
        }
        for (int64_t gem = 1; gem <= 6; ++gem) p.bag[p.nextBagKey++] = hs::itemStack(3, gem, 99);
        // Many mails with long titles and senders.
        std::vector<StoredMail> extra;
        for (int i = 0; i < 3; ++i)
            for (const auto& m : p.mails) {
                StoredMail copy = m;
                copy.mIndex = p.nextMailIndex;
                copy.mMailID = p.nextMailIndex++;
                copy.mTitle = m.mTitle + "：第" + std::to_string(i + 1) + "期活动奖励";
                extra.push_back(std::move(copy));
            }
        p.mails.insert(p.mails.end(), extra.begin(), extra.end());

        // A guild of members with long names, led by the player, with a long notice.
        Value g;
        hs::at(g, "mUnionID") = int64_t(1);
        hs::at(g, "mUnionName") = "龙之守护者";
        hs::at(g, "mExp") = int64_t(987654);
        hs::at(g, "mMaxMemberCount") = int64_t(30);
        hs::at(g, "mAutoJoin") = false;
        hs::at(g, "mAnnounce") = kNotice;
        hs::at(g, "mMasterID") = id;
        hs::at(g, "members") = Value(Value::Map{});
        hs::atKey(hs::at(g, "members"), id) = Value(int64_t(99999));
        p.record.mUnionID = 1;
        p.record.mUnionName = "龙之守护者";
        p.record.mUnionContribution = 99999;
        const char* names[] = {"暗夜里的孤独剑客", "来自远方的旅人", "天下第一大魔王", "风一样的少年", "沉默的守护骑士"};
        int k = 0;
        for (const char* name : names) {
            int64_t member = account("member" + std::to_string(k), name, 40 + k);
            hs::atKey(hs::at(g, "members"), member) = Value(int64_t(1000 * (k + 1)));
            hs::Player& mp = *server.store().player(member);
            mp.record.mUnionID = 1;
            mp.record.mUnionName = "龙之守护者";
            ++k;
        }
        Value& guilds = server.store().shared("unions");
        guilds = Value(Value::List{});
        guilds.push(std::move(g));
        server.store().shared("nextUnionId") = Value(int64_t(2));
        engine::UserDefault::instance().setIntegerForKey(LocalDataManager::guideProgressKey("无敌的勇者大人"), 29);
    }

    void signIn() {
        makeRichPlayer();
        if (HasFatalFailure()) return;
        tapText("请输入账号");
        harness().type("rich");
        tapText("请输入密码");
        harness().type(kPassword);
        tapText("登录");
        pump();
        ASSERT_NE(dynamic_cast<ComMainScene*>(boot->scene()), nullptr) << "signed in";
        settle(1.0f);
    }

    // --- views --------------------------------------------------------------------------

    void settle(float seconds) {
        for (int i = 0; i < int(seconds * 10); ++i) {
            boot->advance(0.1f);
            pump();
        }
    }

    engine::Scene* scene() { return boot->scene(); }

    static bool under(const engine::Node* node, const std::vector<const engine::Node*>& roots) {
        for (const engine::Node* n = node; n; n = n->getParent())
            for (const engine::Node* r : roots)
                if (n == r) return true;
        return false;
    }

    // Judges the texts under `roots` (the whole scene when empty) as the frame shows them.
    void checkView(const std::string& view, std::vector<const engine::Node*> roots = {}) {
        SCOPED_TRACE(view + " at " + shapeName(GetParam()));
        ASSERT_NE(scene(), nullptr);
        auto result = engine::checkRunningScene(
            harness(), [&](const engine::Node& n) { return roots.empty() || under(&n, roots); });
        ASSERT_FALSE(result.shown.rgba.empty());
        const auto& faults = result.faults;
        const engine::Image& without = result.withoutTexts;
        if (const char* shots = std::getenv("HEROGRID_SHOTS"); shots && *shots) {
            std::filesystem::create_directories(shots);
            result.shown.savePng(std::string(shots) + "/" + shapeName(GetParam()) + shotTag_ + "_" + view + ".png");
        }
        auto& d = engine::Director::instance();
        for (const TextFault& f : faults)
            if (!excepted(view, f)) ADD_FAILURE() << view << ": " << f.describe();
        // A window showing the whole canvas between bands keeps the bands clear.
        if (d.getResolutionPolicy() == engine::ResolutionPolicy::ShowAll) {
            int top = int(d.canvasToPixel(engine::Vec2(0, 1136)).y), bottom = int(d.canvasToPixel(engine::Vec2(0, 0)).y);
            auto lit = [](engine::Color4B c) { return c.r + c.g + c.b > 30; };
            int inBands = testsupport::countPixels(without, lit, 0, 0, without.width, std::max(0, top - 1)) +
                          testsupport::countPixels(without, lit, 0, std::min(without.height, bottom + 1), without.width,
                                                   without.height);
            std::string spills;
            bool excused = true;
            // Whatever lights the bands, the view's own pictures or those beneath it.
            for (const engine::DrawnPlate& p : result.layout.plates) {
                float past = std::max({-p.box.minY(), p.box.maxY() - 1136, -p.box.minX(), p.box.maxX() - 768});
                if (past <= 1) continue;
                auto* sprite = dynamic_cast<const engine::Sprite*>(p.node);
                std::string name = sprite ? sprite->getResourceName() : p.node->kindName();
                spills += " " + name + " by " + std::to_string(int(past));
                bool known = false;
                for (const BandException& e : kBandExceptions) known |= name == e.image && past <= e.points;
                excused &= known;
            }
            if (inBands > without.width && (spills.empty() || !excused))
                ADD_FAILURE() << view << ": " << inBands << " pixels drawn in the letterbox bands; past the canvas:"
                              << spills;
        }
        static const std::regex missingArt(
            "engine: (missing|unreadable) (image|atlas|sheet|digit sheet|sprite frame|font)|engine: malformed atlas|"
            "engine: sprite frame .* reaches outside|engine: no usable font|audio: cannot decode|"
            "texts: the text table has no text under");
        const auto& lines = boot->log().lines();
        for (size_t i = logSeen_; i < lines.size(); ++i)
            if (std::regex_search(lines[i], missingArt)) ADD_FAILURE() << view << ": " << lines[i];
        logSeen_ = lines.size();
        ++views_;
    }

    // Opens a key and judges what it added to the scene (a new main screen, panel or popup),
    // then takes it away again.
    void checkKey(const std::string& key, const ScreenArgs& args = {}) {
        SCOPED_TRACE("key " + key);
        auto before = scene()->getChildren();
        auto mainBefore = scene()->getChildByTag(COM_TAG.UI_TAG);
        Global::instance().UIManager->openui(key, args);
        pump();
        settle(0.8f);
        std::vector<const engine::Node*> added = addedSince(before);
        if (added.empty()) {
            ADD_FAILURE() << "the key " << key << " opened nothing";
            return;
        }
        checkView(key, added);
        closeAdded(before, mainBefore);
    }

    void closeAdded(const std::vector<engine::NodePtr>& before, const engine::NodePtr& mainBefore) {
        for (const auto& c : newChildren(*scene(), before))
            if (c->getTag() != COM_TAG.UI_TAG) c->removeFromParent();
        if (scene()->getChildByTag(COM_TAG.UI_TAG) != mainBefore) {
            Global::instance().UIManager->openui("home");
            pump();
        }
        settle(0.3f);
    }

    // The first visible button under `root` whose title or name holds `part`, or the n-th
    // button when `part` is empty.
    engine::NodePtr findButton(const engine::NodePtr& root, const std::string& part) {
        std::function<engine::NodePtr(const engine::NodePtr&)> walk = [&](const engine::NodePtr& n) -> engine::NodePtr {
            if (auto* b = dynamic_cast<engine::Button*>(n.get()); b && n->isVisibleOnScreen()) {
                if (b->getTitleText().find(part) != std::string::npos || n->getName().find(part) != std::string::npos)
                    return n;
            }
            for (const auto& c : n->getChildren())
                if (auto f = walk(c)) return f;
            return nullptr;
        };
        return walk(root);
    }

    // The children of `parent` that were not among `before`.
    static std::vector<engine::NodePtr> newChildren(const engine::Node& parent, const std::vector<engine::NodePtr>& before) {
        std::set<const engine::Node*> old;
        for (const auto& c : before) old.insert(c.get());
        std::vector<engine::NodePtr> added;
        for (const auto& c : parent.getChildren())
            if (!old.count(c.get())) added.push_back(c);
        return added;
    }

    // The new children of the scene since `before`.
    std::vector<const engine::Node*> addedSince(const std::vector<engine::NodePtr>& before) {
        std::vector<const engine::Node*> added;
        for (const auto& c : newChildren(*scene(), before)) added.push_back(c.get());
        return added;
    }

    // Opens a key as the player reaches it, runs `inside` over it (which opens and judges
    // the screen's own popups), then takes everything it added away again.
    void withScreen(const std::string& key, const ScreenArgs& args, const std::function<void()>& inside) {
        SCOPED_TRACE("inside " + key);
        auto before = scene()->getChildren();
        auto mainBefore = scene()->getChildByTag(COM_TAG.UI_TAG);
        Global::instance().UIManager->openui(key, args);
        pump();
        settle(0.8f);
        inside();
        closeAdded(before, mainBefore);
    }

    // Taps `button` of a screen and judges what the tap added to the scene.
    void checkTap(const std::string& view, const engine::NodePtr& button) {
        ASSERT_TRUE(button) << view << ": the button that opens it";
        auto before = scene()->getChildren();
        ASSERT_TRUE(harness().tap(*button)) << view;
        pump();
        settle(0.8f);
        auto added = addedSince(before);
        ASSERT_FALSE(added.empty()) << view << ": the tap opened nothing";
        checkView(view, added);
        for (const engine::Node* n : added) const_cast<engine::Node*>(n)->removeFromParent();
        settle(0.3f);
    }

    // A hero sheet scrolls: its top, and its end with the talents and skills.
    void checkSheet(const std::string& view, const std::shared_ptr<HeroDetailMsgLayer>& sheet) {
        checkView(view, {sheet.get()});
        ASSERT_TRUE(sheet->scroll());
        sheet->scroll()->jumpToBottom();
        settle(0.3f);
        checkView(view + "_end", {sheet.get()});
    }

    size_t logSeen_ = 0;
    int views_ = 0;
    std::string shotTag_;  // tells the shots of a resized window apart
};

// The keys that open a screen with nothing or a few numbers; the others are opened below
// with the records their openers hand over.
const char* const kPlainKeys[] = {
    "combatArray", "pack",      "store",     "skill",      "dekaron",     "smelt",      "map_big",  "task",
    "union",       "pvp_ui",    "rank",      "buZhen",     "talent_ui",   "juanxian",   "rank_atk", "rank_pvp",
    "rank_union",  "mail",      "failed",    "signIn",     "control",     "retiainbp",  "selectbp", "salebp",
    "jinbishop",   "zuanshishop", "zhekoushop", "shuaxinshop", "juntuan",
};

TEST_P(EveryScreen, EveryViewReadsWell) {
    ASSERT_NO_FATAL_FAILURE(signIn());
    checkView("home");
    for (const char* key : kPlainKeys) checkKey(key);
    checkKey("map_small", {int64_t(1)});
    checkKey("mail_msg", {int64_t(1)});
    checkKey("rapidCombat", {int64_t(1), int64_t(1)});
    // The bag's popups, with a piece, a gem and a prop of the bag, as the bag opens them;
    // the equipment's and the gem's follow-on popups with the table their detail hands on.
    ASSERT_FALSE(gameData.EQUIPS_MSG.empty());
    const auto& [pieceKey, piece] = *gameData.EQUIPS_MSG.begin();
    checkKey("equipsx", {pieceKey});
    for (const char* key : {"equipqh", "equipxl", "equipxq"}) checkKey(key, {EquipFollowOn{pieceKey, piece}});
    for (const auto& [key, item] : gameData.PACKS_MSG) {
        if (item->mType == 3) {
            checkKey("gemshuxing", {key});
            checkKey("gemgrow", {EquipFollowOn{key, item}});
            checkKey("genfenjie", {EquipFollowOn{key, item}});
            break;
        }
    }
    for (const auto& [key, item] : gameData.PACKS_MSG) {
        if (item->mType == 2) {
            checkKey("wupinsxlayer", {key});
            break;
        }
    }
    // A shop offer's equipment preview.
    for (const auto& entry : COMBAT_INFO.ShopInfo) {
        if (entry.row.EQUIP_ID != "ID_0" && COMBAT_INFO.EquipInfo.find(entry.row.EQUIP_ID)) {
            checkKey("storequipsx", {entry.key});
            break;
        }
    }
    ASSERT_FALSE(gameData.HEROS_MSG.empty());
    checkKey("train", {gameData.HEROS_MSG.back()});
    // The result of idle fights, with heroes raised and pieces found.
    IdleResult idle;
    idle.time = "8小时30分钟";
    idle.win = 987, idle.fail = 13, idle.gold = 123456789, idle.exp = 98765432;
    for (const auto& hero : gameData.HEROS_MSG) idle.upgrade.push_back({hero->heroid, 5});
    idle.equip = {1, 2, 3, 4, 5, 6};
    checkKey("onHook", {int64_t(1), int64_t(1), idle});
    // The lost link's dialog.
    checkKey("OnDisconnect");

    // The stage panel over the chapter panel, as the chapter's challenge button opens it.
    {
        auto before = scene()->getChildren();
        auto mainBefore = scene()->getChildByTag(COM_TAG.UI_TAG);
        Global::instance().UIManager->openui("map_small", {int64_t(1)});
        pump();
        settle(0.5f);
        engine::NodePtr chapter = scene()->getChildren().back();
        auto stage = harness().findByName("stage1");
        auto challenge = stage ? findButton(stage, "") : nullptr;
        ASSERT_TRUE(challenge) << "the first stage's challenge button";
        ASSERT_TRUE(harness().tap(*challenge));
        pump();
        settle(0.8f);
        checkView("map_msg_over_map_small", addedSince(before));
        // One close button shows: the chapter panel's is covered by the stage panel.
        auto chapterClose = chapter->getChildByName("close");
        ASSERT_TRUE(chapterClose);
        engine::Size closeSize = chapterClose->getContentSize();
        const auto& vp = engine::Director::instance().viewport();
        EXPECT_LT(testsupport::footprintOf(harness(), *chapterClose).inside,
                  closeSize.width * closeSize.height * vp.scaleX * vp.scaleY / 20)
            << "the chapter panel's close button shows beside the stage panel's";
        closeAdded(before, mainBefore);
    }

    // The my-guild home with its long notice.
    {
        auto before = scene()->getChildren();
        auto mainBefore = scene()->getChildByTag(COM_TAG.UI_TAG);
        Global::instance().UIManager->openui("juntuan");
        pump();
        settle(0.8f);
        auto main = scene()->getChildByTag(COM_TAG.UI_TAG);
        ASSERT_TRUE(main);
        checkView("mygonghui", {main.get()});
        // The notice editor over it, as the management menu opens it, holding the notice.
        auto editor = GonggaoLayer::create();
        scene()->addChild(editor, UIManager::kPopupZ);
        settle(0.3f);
        checkView("notice_editor", {editor.get()});
        closeAdded(before, mainBefore);
    }

    // The popups whose records only their screens build, opened as the player opens them:
    // a skill's upgrade from the skill screen, a talent's raise from the talent screen,
    // and the equipment choice from the line-up's empty slot.
    withScreen("skill", {}, [&] { checkTap("skillUpgrade", findButton(scene()->getChildByTag(COM_TAG.UI_TAG), "upgrade")); });
    withScreen("combatArray", {}, [&] {
        auto lineup = std::dynamic_pointer_cast<CombatArrayLayer>(scene()->getChildByTag(COM_TAG.UI_TAG));
        ASSERT_TRUE(lineup && lineup->talentButton());
        auto before = scene()->getChildren();
        ASSERT_TRUE(harness().tap(*lineup->talentButton()));
        pump();
        settle(0.8f);
        engine::NodePtr talents;
        for (const auto& c : scene()->getChildren())
            if (std::find(before.begin(), before.end(), c) == before.end()) talents = c;
        ASSERT_TRUE(talents) << "the talent screen";
        checkTap("updatetalent_ui", findButton(talents, "open"));
    });
    withScreen("combatArray", {}, [&] {
        auto lineup = std::dynamic_pointer_cast<CombatArrayLayer>(scene()->getChildByTag(COM_TAG.UI_TAG));
        ASSERT_TRUE(lineup);
        engine::NodePtr empty;
        for (int k = 1; k <= 6 && !empty; ++k)
            if (GameTool::shared().getEquipByHero(lineup->heads().front().record->heroid)[size_t(k - 1)] == 0)
                empty = lineup->slotButton(k);
        checkTap("selectEquip", empty);
        // The hero sheets: the leader's, opened by a touch on the figure, and a partner's,
        // by the partner's head while the sheet is open.
        harness().tap(engine::Vec2(384, 700));
        pump();
        settle(0.5f);
        ASSERT_TRUE(lineup->sheet()) << "the leader's sheet";
        checkSheet("hero_sheet_leader", lineup->sheet());
        for (const auto& head : lineup->heads()) {
            if (head.kind == CombatArrayLayer::HeadKind::NotOwned || !head.button || head.record == lineup->heads().front().record)
                continue;
            ASSERT_TRUE(harness().tap(*head.button));
            pump();
            settle(0.5f);
            ASSERT_TRUE(lineup->sheet()) << "a partner's sheet";
            checkSheet("hero_sheet_partner", lineup->sheet());
            break;
        }
    });
    // The my-guild functions screen's member card (a member's, as the leader sees it) and
    // the leader's management menu.
    withScreen("juntuan", {}, [&] {
        auto home = scene()->getChildByTag(COM_TAG.UI_TAG);
        ASSERT_TRUE(home);
        auto functions = findButton(home, "functions");
        ASSERT_TRUE(functions);
        ASSERT_TRUE(harness().tap(*functions));
        pump();
        settle(0.8f);
        auto screen = std::dynamic_pointer_cast<GonghuiGongnnegLayer>(home->getChildByName("GonghuiGongnnegLayer"));
        ASSERT_TRUE(screen) << "the functions screen";
        ASSERT_TRUE(screen->listedDetail());
        checkView("union_functions", {static_cast<const engine::Node*>(screen.get())});
        int64_t member = 0;
        for (const auto& [id, m] : screen->listedDetail()->mMember)
            if (id != screen->listedDetail()->mMasterID) member = id;
        ASSERT_NE(member, 0);
        auto judgeChild = [&](const std::string& view, const std::function<void()>& open) {
            auto before = screen->getChildren();
            open();
            settle(0.5f);
            std::vector<engine::NodePtr> added = newChildren(*screen, before);
            ASSERT_FALSE(added.empty()) << view << " opened nothing";
            std::vector<const engine::Node*> roots;
            for (const auto& c : added) roots.push_back(c.get());
            checkView(view, roots);
            for (const auto& c : added) c->removeFromParent();
        };
        judgeChild("union_member_card", [&] { screen->openCard(member); });
        judgeChild("union_leader_card", [&] { screen->openCard(screen->listedDetail()->mMasterID); });
        judgeChild("union_manage", [&] { screen->manage(); });
    });

    // Hints given together over the formation editor.
    {
        auto before = scene()->getChildren();
        auto mainBefore = scene()->getChildByTag(COM_TAG.UI_TAG);
        Global::instance().UIManager->openui("buZhen");
        pump();
        settle(0.5f);
        DialogTool::hintByStr("主角不能被替换");
        DialogTool::hintByStr("消耗钻石：30");
        DialogTool::hintByStr("恭喜您等级提升");
        DialogTool::hint(151);  // a text of two lines
        for (int i = 0; i < 5; ++i) DialogTool::hintByStr("恭喜获得金钱：" + std::to_string(1000 * (i + 1)));
        // Judged while they stand at full strength, not while they fade in and out.
        for (float t : {0.25f, 0.4f, 0.55f}) {
            boot->advance(t == 0.25f ? 0.25f : 0.15f);
            auto hints = std::static_pointer_cast<HintLabelDialog>(gameData.HINT_ERROR_LAYER.lock());
            if (!hints) break;
            checkView("hints_" + std::to_string(int(t * 100)), {hints.get()});
        }
        settle(3.0f);
        closeAdded(before, mainBefore);
    }
    EXPECT_GT(views_, 40);
}

// The window changes its shape while the home is shown and a popup is open: the game is
// fitted again by the start's rule, and every control stays on the visible canvas.
TEST_P(EveryScreen, ARefittedWindowKeepsEveryViewReadable) {
    ASSERT_NO_FATAL_FAILURE(signIn());
    const Shape others[] = {{1080, 2340}, {640, 960}, {768, 1136}};
    for (const Shape& to : others) {
        if (to.width == GetParam().width && to.height == GetParam().height) continue;
        harness().resize(engine::Size(float(to.width), float(to.height)));
        shotTag_ = "_to_" + shapeName(to);
        settle(0.3f);
        // The start's rule: 1080x2340 is longer than 1.8 to 1, so it shows the whole canvas.
        auto& d = engine::Director::instance();
        bool longer = double(to.height) / double(to.width) >= 1.8;
        EXPECT_EQ(d.getResolutionPolicy(), longer ? engine::ResolutionPolicy::ShowAll : engine::ResolutionPolicy::NoBorder);
        if (longer) {
            EXPECT_EQ(d.getVisibleSize(), engine::Size(768, 1136));
        }
        checkView("home_resized_" + shapeName(to));
        checkKey("pack");
        checkKey("signIn");
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, EveryScreen, testing::Values(Shape{640, 960}, Shape{768, 1136}, Shape{1080, 2340}),
                         [](const testing::TestParamInfo<Shape>& info) { return shapeName(info.param); });

}  // namespace
