/*
 * Checks raw reply rows and builds the small widgets that show them. The two decoders work row by
 * row, so a bad row is dropped and the rest still appear; both require a hero found in the tables,
 * the same lookup heroHead makes later to draw the portrait. The widget functions keep no state
 * and return nodes that the caller positions and adds to its own cell.
 */
#include "ui/rank/RankRows.h"

#include "Global.h"
#include "commonData/ArenaRecords.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/LabelAtlas.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "tools/ScreenKit.h"
#include "tools/UITool.h"

namespace rankrows {
namespace {

// The rows as the server writes them: a board's row, and the summary's guild row.
using Row = arena::BoardRow;
using GuildRow = arena::GuildSummaryRow;

bool knownHero(const CombatInfo& tables, int64_t heroId) { return tables.HeroInfo.find(heroId) != nullptr; }

}  // namespace

std::vector<RankEntry> decodeBoard(const engine::Value& rows, const CombatInfo& tables) {
    std::vector<RankEntry> out;
    int64_t place = 0;
    for (const engine::Value& v : rows.asList()) {
        // The place is counted before any check, so dropped rows use up their number: if the
        // second of three rows is bad, the others keep places 1 and 3.
        ++place;
        // Field keys are taken from the record's members, so reading follows the declaration of
        // the server's row and not strings repeated here.
        auto name = v[records::name(&Row::mName)].toText();
        auto hero = v[records::name(&Row::mFraction)].toInt();
        auto power = v[records::name(&Row::mCapality)].toInt();
        if (!v.isMap() || !name || !hero || !power) {
            engine::log("ranking: a board row without its name, hero or power; left out");
            continue;
        }
        if (!knownHero(tables, *hero)) {
            // The hero id is part of the log key, so each unknown hero gets its own entry.
            engine::logOnce("rank-no-hero-" + std::to_string(*hero), "ranking: a board row names no hero row; left out");
            continue;
        }
        // The level is optional: a row without one is kept and shows level 0.
        out.push_back({place, *name, v[records::name(&Row::mLevel)].toInt().value_or(0), *hero, *power});
    }
    return out;
}

std::vector<RankSummaryEntry> decodeSummary(const engine::Value& rows, const CombatInfo& tables) {
    std::vector<RankSummaryEntry> out;
    for (const engine::Value& v : rows.asList()) {
        if (!v.isMap()) {
            engine::log("ranking: a summary row that is not a record; left out");
            continue;
        }
        auto type = v[records::name(&Row::mType)].toInt();
        if (!type) continue;  // an entry without a board adds no row
        // Later code uses the type as an array index, so the range is enforced here; 0 and 4 are
        // both left out.
        if (*type < 1 || *type > 3) {
            engine::logOnce("rank-type-" + std::to_string(*type), "ranking: a summary row of an unknown board; left out");
            continue;
        }
        auto hero = v[records::name(&Row::mFraction)].toInt();
        if (!hero || !knownHero(tables, *hero)) {
            engine::logOnce("rank-no-hero-" + std::to_string(hero.value_or(0)),
                            "ranking: a summary row names no hero row; left out");
            continue;
        }
        RankSummaryEntry e;
        e.mType = *type;
        e.mFraction = *hero;
        // Beyond type and hero nothing is required: missing texts become empty and missing numbers
        // 0, so a guild row may lack mName and a player row mUnionName.
        e.mName = v[records::name(&Row::mName)].toText().value_or("");
        e.mUnionName = v[records::name(&GuildRow::mUnionName)].toText().value_or("");
        e.mCapality = v[records::name(&Row::mCapality)].toInt().value_or(0);
        e.mLevel = v[records::name(&GuildRow::mLevel)].toInt().value_or(0);
        out.push_back(std::move(e));
    }
    return out;
}

engine::NodePtr heroHead(const CombatInfo& tables, int64_t heroId, bool pressable) {
    using namespace engine;
    const HeroInfoRow* hero = tables.HeroInfo.find(heroId);
    // Callers must test for null before placing the head, as the lookup can fail for a hero id
    // that did not pass a decoder.
    if (!hero) return nullptr;
    const std::string frameImage = "res/image/hero/hero_head_box_1.png";
    NodePtr frame;
    if (pressable) frame = kit::touchButton({frameImage, "res/image/hero/hero_head_box_2.png"}, "", nullptr);
    else frame = Sprite::create(frameImage);
    Size size = frame->getContentSize();
    std::string file = Global::instance().getImg(hero->ICON);
    // With no portrait file the empty frame is still returned, so the cell keeps its layout.
    if (!file.empty()) {
        auto head = Sprite::create("res/image/hero/" + file);
        head->setPosition(size.width / 2, size.height / 2);
        // The negative order draws the portrait under the frame, whose border then covers its
        // edges.
        frame->addChild(head, -1);
    }
    frame->setName("head");
    return frame;
}

engine::NodePtr namePlate(const std::string& text, float fontSize) {
    using namespace engine;
    constexpr float kPadding = 14;
    auto holder = Node::create();
    auto label = UITool::createLabel(text, fontSize);
    label->setAnchorPoint(Vec2(0, 0.5f));
    label->setPosition(kPadding, 0);
    label->setName("name");
    auto plate = Sprite::create("res/image/skill/jineng_mingchengdiban.png");
    Size size = plate->getContentSize();
    float width = label->getContentSize().width + 2 * kPadding;
    plate->setAnchorPoint(Vec2(0, 0.5f));
    // The plate only grows. With a plate 200 wide, a text of 222 needs 222 + 28 = 250 and gives
    // the scale 1.25, while a text of 100 leaves it at 200. The width test also prevents a
    // division by zero.
    if (size.width > 0 && width > size.width) plate->setScaleX(width / size.width);
    holder->addChild(plate);
    // The label is a sibling of the plate and not its child, so stretching the plate does not
    // distort the letters.
    holder->addChild(label, 1);
    return holder;
}

engine::NodePtr placeBadge(int64_t place) {
    using namespace engine;
    static const char* const kMedals[] = {"res/image/jingjichang/jingjichang_1st.png",
                                          "res/image/jingjichang/jingjichang_2st.png",
                                          "res/image/jingjichang/jingjichang_3st.png"};
    // The range check protects the array index; a place of 0 or below falls through to the digits.
    if (place >= 1 && place <= 3) {
        auto medal = Sprite::create(kMedals[place - 1]);
        medal->setName("medal");
        return medal;
    }
    auto plate = UITool::create9Sprite("res/image/conmmon_dian9bantoudiban2.png", 97, 52);
    plate->setName("digits");
    auto digits = LabelAtlas::create(std::to_string(place), "res/fonts/conmmon_shuzi12.png", 35, 33, '0');
    digits->setAnchorPoint(Vec2(0.5f, 0.5f));
    digits->setPosition(97.0f / 2, 26);
    digits->setName("place");
    plate->addChild(digits);
    return plate;
}

}  // namespace rankrows
