// Whatever the server sends, the client neither crashes nor half applies it. With a fixed
// seed and a bounded count: random and damaged frames through the wire decoder into the
// dispatcher, random values for every handled id (the ends of the number range, reals far
// beyond it and not-a-number among them), login records broken in one field each, which
// must leave the mirror exactly as it was, and collections with one bad entry, which keep
// the rest. After every push the figures the client derives from the mirror are worked
// out, so an extreme number that slips through a handler meets them too (the sanitizer
// build stops at any overflow).

#include <climits>
#include <cmath>
#include <limits>
#include <random>

#include "game/net/NetFixture.h"
#include "native/WireCodec.h"
#include "tools/AttributeTool.h"
#include "tools/UITool.h"

namespace {

using namespace nettest;
using kz::wire::FrameDecoder;

// Fixed so that a failing run can be repeated. The second random test uses the next seed and so
// does not replay the draws of the first.
constexpr uint32_t kSeed = 20240601;

// Nearly all of these have a push handler. protoSign and the bare number at the end take the path
// where nothing waits for a message.
const int kHandledIds[] = {MSG_ID::protoLoginProData,
                           MSG_ID::protoObtainMoney,
                           MSG_ID::protoRemoveMoney,
                           MSG_ID::protoObtainExp,
                           MSG_ID::protoObtainPrestige,
                           MSG_ID::protoRemovePrestige,
                           MSG_ID::protoObtainLiveness,
                           MSG_ID::protoRemoveLiveness,
                           MSG_ID::protoLevelUp,
                           MSG_ID::protoGeneralExp,
                           MSG_ID::protoGeneralLevelUp,
                           MSG_ID::protoSetPvpDekaronCountBuy,
                           MSG_ID::protoLoginSkillData,
                           MSG_ID::protoCreateTask,
                           MSG_ID::protoEndTask,
                           MSG_ID::protoUpdateTaskState,
                           MSG_ID::protoLoginTaskData,
                           MSG_ID::protoUpdateBoxState,
                           MSG_ID::protoLoginItemData,
                           MSG_ID::protoObtainItem,
                           MSG_ID::protoSaoDangResult,
                           MSG_ID::protoJoinUnion,
                           MSG_ID::protoRefreshUnionID,
                           MSG_ID::protoApplyUnion,
                           MSG_ID::protoRemoveApply,
                           MSG_ID::protoAddMember,
                           MSG_ID::protoDissolveUnion,
                           MSG_ID::protoUnionExp,
                           MSG_ID::protoUnionMemberContribute,
                           MSG_ID::protoLoginTalentData,
                           MSG_ID::protoIshaveMail,
                           MSG_ID::protoLoadGeneral,
                           MSG_ID::protoSign,
                           12345};

// Real field names, so that random maps get past the lookup of a field and reach the checks on its
// value.
const char* const kFieldNames[] = {"mType",    "mItemID",  "mID",      "mColor",   "mItemNum",      "mTaskState", "id",
                                   "heroid",   "Level",    "Exp",      "skills",   "talent",        "mGold",      "time",
                                   "win",      "fail",     "gold",     "exp",      "HaveGetGenral", "NoHave",     "mEmbedGem",
                                   "mLiliang", "mMinjie",  "mZhili",   "mNaili",   "mQiangHua",     "mStar",      "mLevel",
                                   "mPos",     "mMapData", "bigMapId", "smallMapId"};
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInfinity = std::numeric_limits<double>::infinity();
// Reals a broken or hostile server may send: far beyond the 64-bit range, just past it,
// not a number at all.
const double kExtremeReals[] = {1e300, -1e300, 9.3e18, -9.3e18, kNaN, kInfinity, -kInfinity, -0.0};
// Besides names that occur in real messages, these hold texts that look like numbers, among them
// one of 22 digits that does not fit 64 bits and one with a fraction.
const char* const kTexts[] = {"", "mGold", "mDiamond", "12", "-3", "ID_1", "abc", "9999999999999999999999", "1.5"};

// Every draw comes from one engine, so each depends on all the draws before it. Adding or removing
// a single draw changes everything generated afterwards, including the count of frames that
// decode.
class Generator {
public:
    explicit Generator(uint32_t seed) : rng_(seed) {}

    // Gives 0 to n - 1. n must not be 0, as that would divide by zero; callers that pass a size
    // add 1 or check it first.
    uint32_t below(uint32_t n) { return rng_() % n; }

    int64_t number() {
        static const int64_t special[] = {0, 1, -1, 2, 3, 4, 7, 40, 100, 101, INT64_MAX, INT64_MIN, INT32_MAX};
        // One draw in three is a boundary figure, the ends of the 64-bit range among them. The
        // others run from -20 to 179, small enough to hit real keys, levels and states often.
        if (below(3) == 0) return special[below(std::size(special))];
        return int64_t(below(200)) - 20;
    }

    Value value(int depth) {
        // Cases 0 to 5 are plain values and 6 to 8 are containers. At depth 0 only the first six
        // can be drawn, which ends the recursion: from depth 3, containers nest at most three
        // deep.
        switch (below(depth > 0 ? 9 : 6)) {
            case 0:
                return Value();
            case 1:
                return Value(below(2) == 0);
            case 2:
            case 3:
                return Value(number());
            case 4:
                // Half the reals are modest and may end in .5; the rest come from the extreme
                // list. The remainder keeps even INT64_MIN small, at -808 * 0.5 = -404.
                return Value(below(2) ? 0.5 * double(number() % 1000) : kExtremeReals[below(std::size(kExtremeReals))]);
            case 5:
                return Value(kTexts[below(std::size(kTexts))]);
            case 6: {
                Value::List items;
                for (uint32_t i = below(5); i > 0; --i) items.push_back(value(depth - 1));
                return Value(std::move(items));
            }
            default: {
                Value map(Value::Map{});
                // Up to five entries, fewer when a key is drawn twice, since a later value
                // replaces the earlier one. A third of the keys are numbers, as in the bag and
                // task collections, and the others are field names.
                for (uint32_t i = below(6); i > 0; --i) {
                    if (below(3) == 0)
                        map.set(number(), value(depth - 1));
                    else
                        map.set(kFieldNames[below(std::size(kFieldNames))], value(depth - 1));
                }
                return map;
            }
        }
    }

    Values values() {
        // Zero to four values, so messages that are too short or too long for their id turn up as
        // well.
        Values out;
        for (uint32_t i = below(5); i > 0; --i) out.push_back(value(3));
        return out;
    }

    // A frame, often damaged: cut short, a byte flipped, or its length prefix made huge.
    std::string frame(int id, const Values& values) {
        // Values the encoder refuses give an empty string, so each kind of damage below has to
        // cope with no bytes at all.
        std::string bytes = kz::wire::encodeFrame(id, values).value_or(std::string());
        // Half the draws, 3 to 5, leave the frame intact, so enough messages still get through to
        // the dispatcher.
        switch (below(6)) {
            case 0:
                // The + 1 allows any length from 0 to the full size and keeps below from being
                // called with 0 for an empty frame.
                bytes.resize(below(uint32_t(bytes.size()) + 1));
                break;
            case 1:
                // The index starts at 4 to spare the length prefix. The mask is 1 to 255 and never
                // 0, so the chosen byte always changes.
                if (bytes.size() > 4) bytes[4 + below(uint32_t(bytes.size() - 4))] ^= char(1 + below(255));
                break;
            case 2:
                // On an empty string this simply leaves the four prefix bytes, which announce a
                // frame that never comes.
                bytes.replace(0, 4, "\x7f\xff\xff\xff", 4);
                break;
            default:
                break;
        }
        return bytes;
    }

private:
    // The only state of the generator; each call moves it on, so two tests sharing one would
    // depend on their order.
    std::mt19937 rng_;
};

// Every figure the client derives from the mirror: the line-up's combat power (which
// walks the heroes, their levels and worn equipment) and each equipment score.
int64_t deriveFigures() {
    int64_t seen = AttributeTool::shared().getSumCombatNumber();
    // The scores are folded with XOR, since adding extreme scores could overflow in the test
    // itself and stop the sanitizer build for the wrong reason. Callers ignore the result: the
    // point is that the figures get computed.
    for (const auto& [key, item] : gameData.EQUIPS_MSG)
        if (item) seen ^= UITool::EquipMainCount(*item);
    return seen;
}

// A logged-in player with a bag, a roster and tasks, for the pushes to work on.
void fillTheMirror(const std::function<void(int, Values)>& deliver) {
    // Gives the derived figures something to work on: hero 1 wears the item at key 1, key 2 holds
    // goods, and heroes 1 and 101 start at levels 5 and 6. Later tests rely on these very heroes
    // and levels.
    deliver(MSG_ID::protoLoginProData, {7001, playerRecord()});
    deliver(
        MSG_ID::protoLoginItemData,
        {40, Value(Value::Map{{Value::Key(int64_t(1)), item(1, 1, 1)}, {Value::Key(int64_t(2)), item(2, 4, 0, 3)}})});
    deliver(MSG_ID::protoLoadGeneral, {roster({hero(1, 5), hero(101, 6)})});
    deliver(MSG_ID::protoLoginTaskData, {Value(Value::Map{{Value::Key(int64_t(1)), task(2)}})});
}

class Fuzz : public NetTest {
protected:
    void SetUp() override {
        // The helper takes a plain function, so this lambda passes on the fixture's own deliver.
        fillTheMirror([this](int id, Values v) { deliver(id, std::move(v)); });
    }
};

TEST_F(Fuzz, RandomAndDamagedFramesNeverCrashTheClient) {
    // One decoder serves all rounds, so bytes left from a damaged frame run into the next one, as
    // they would on a real stream.
    Generator g(kSeed);
    FrameDecoder decoder;
    int dispatched = 0;
    for (int round = 0; round < 3000; ++round) {
        int id = kHandledIds[g.below(std::size(kHandledIds))];
        std::string bytes = g.frame(id, g.values());
        // Fed in pieces of any size, as the link reads them.
        for (size_t at = 0; at < bytes.size();) {
            // Pieces of 1 to 64 bytes, so frames arrive split at any point, even inside the length
            // prefix. The last piece is cut to what is left; `at` may then step past the end,
            // which the loop condition allows for.
            size_t piece = 1 + g.below(64);
            decoder.feed(bytes.data() + at, std::min(piece, bytes.size() - at));
            at += piece;
        }
        kz::wire::Message m;
        // Drains the decoder after each frame, since one feed can complete several messages. A
        // message is dispatched and a dropped frame is passed over, and both go round again. Any
        // other status ends the loop until more bytes are fed.
        for (;;) {
            auto status = decoder.next(m);
            if (status == FrameDecoder::Status::Message) {
                native().fireMessage(m.id, m.values);
                ++dispatched;
                continue;
            }
            // An oversized length leaves the decoder with no way to find the next frame, so its
            // buffer is thrown away. The next line then leaves the loop, as this status is not
            // Dropped.
            if (status == FrameDecoder::Status::Oversized) decoder.reset();
            if (status != FrameDecoder::Status::Dropped) break;
        }
        // A damaged tail would swallow the next frame; the link closes then, so start over.
        if (g.below(4) == 0) decoder.reset();
    }
    // Guards the test itself: if nearly all frames were lost to damage, the loop would pass
    // without having tried the dispatcher.
    EXPECT_GT(dispatched, 500);
    // The client is still usable afterwards.
    deliver(MSG_ID::protoLoginProData, {7001, playerRecord()});
    // A valid login must still be taken after all that, which shows the client was not left in a
    // state that refuses good records.
    ASSERT_TRUE(gameData.USER_MSG);
    EXPECT_EQ(gameData.USER_MSG->mRoleName, "勇者");
}

TEST_F(Fuzz, RandomValuesForEveryHandledIdNeverCrashTheClient) {
    Generator g(kSeed + 1);
    for (int round = 0; round < 4000; ++round) {
        int id = kHandledIds[g.below(std::size(kHandledIds))];
        // Skips the wire and hands the values straight to the dispatcher, so extreme reals and odd
        // nestings reach the handlers whether or not the encoder would accept them.
        native().fireMessage(id, g.values());
        // Run after every message, so that a figure that overflows points at the push that caused
        // it and not at one thousands of rounds earlier.
        deriveFigures();
        if (round % 500 == 0) boot.step();  // hints and panels run their frames too
    }
    // Lets the hints and panels raised in the last rounds play on for 60 frames before the client
    // is checked.
    boot.step(60);
    // The client is still usable afterwards.
    deliver(MSG_ID::protoLoginProData, {7001, playerRecord()});
    ASSERT_TRUE(gameData.USER_MSG);
    EXPECT_EQ(gameData.USER_MSG->mGold, 1000);
}

// Each case breaks one field of a valid login record; the push must change nothing.
struct Broken {
    // Becomes part of the test's name, which googletest limits to letters, digits and underscores,
    // and it must be unique in the table.
    const char* name;
    int id;
    // A function and not ready values, so the record is built when its case runs and not while the
    // table is set up at program start.
    std::function<Values()> values;
};

// Erasing a name the record lacks changes nothing. A misspelt field would thus leave a valid
// record, and its case would fail because the push is applied.
Value without(Value v, const char* field) {
    v.map().erase(Value::Key(std::string(field)));
    return v;
}

// The broken logins carry user 7002 while the mirror was filled for 7001, and their other fields
// are valid. A handler that stored anything before finding the bad field would therefore have
// something to change.
const Broken kBroken[] = {
    {"PlayerWithoutItsLeader", MSG_ID::protoLoginProData,
     [] {
         return Values{7002, without(playerRecord(), "mFraction")};
     }},
    {"PlayerWithGoldAsAList", MSG_ID::protoLoginProData,
     [] {
         Value p = playerRecord();
         p.set("mGold", list({1}));
         return Values{7002, p};
     }},
    {"PlayerWithoutCampaign", MSG_ID::protoLoginProData,
     [] {
         return Values{7002, without(playerRecord(), "mMapData")};
     }},
    {"PlayerWithAFifthChest", MSG_ID::protoLoginProData,
     [] {
         Value p = playerRecord();
         // The valid record has four chests; a fifth refuses the whole login instead of being cut
         // off.
         p.set("mTaskBox", list({false, false, false, false, true}));
         return Values{7002, p};
     }},
    {"PlayerWithoutUserId", MSG_ID::protoLoginProData,
     [] {
         return Values{Value(), playerRecord()};
     }},
    {"BagWithANegativeCapacity", MSG_ID::protoLoginItemData,
     [] {
         // The item itself is valid, so this also checks that no bag entry is stored once the
         // capacity has been refused.
         return Values{-1, Value(Value::Map{{Value::Key(int64_t(1)), item(1, 19)}})};
     }},
    {"BagThatIsAText", MSG_ID::protoLoginItemData,
     [] {
         return Values{40, "bag"};
     }},
    {"ItemWithAColourText", MSG_ID::protoObtainItem,
     [] {
         Value i = item(1, 19);
         i.set("mColor", "blue");
         return Values{5, i};
     }},
    {"ItemWithoutBagKey", MSG_ID::protoObtainItem,
     [] {
         return Values{Value(), item(1, 19)};
     }},
    {"SkillsWithAKeyThatIsANumber", MSG_ID::protoLoginSkillData,
     [] {
         // Skills are keyed by texts such as "ID_1", so the number 12 is refused and not turned
         // into a text.
         return Values{list({list({12, 0, true})})};
     }},
    {"TalentsThatAreANumber", MSG_ID::protoLoginTalentData, [] { return Values{5}; }},
    {"NewTaskWithoutState", MSG_ID::protoCreateTask,
     [] {
         return Values{5, record({})};
     }},
    {"IdleResultWithoutGold", MSG_ID::protoSaoDangResult,
     [] {
         return Values{1, 2, without(idleResult(), "gold")};
     }},
    {"IdleResultOfAStageThatIsNot", MSG_ID::protoSaoDangResult,
     [] {
         return Values{1, 11, idleResult()};
     }},
    {"IdleResultOfAHugeChapter", MSG_ID::protoSaoDangResult,
     [] {
         return Values{INT64_MAX, 2, idleResult()};
     }},
    {"MoneyWithoutAmount", MSG_ID::protoObtainMoney, [] { return Values{"mGold"}; }},
    {"LevelOfZero", MSG_ID::protoLevelUp, [] { return Values{0}; }},
    {"LevelBeyondAnyTable", MSG_ID::protoLevelUp, [] { return Values{INT64_MAX}; }},
    {"MoneyOfANegativeAmount", MSG_ID::protoObtainMoney, [] { return Values{"mGold", INT64_MIN}; }},
    {"MoneyAsAHugeReal", MSG_ID::protoRemoveMoney, [] { return Values{"mDiamond", 1e300}; }},
    {"ExperienceNotANumber", MSG_ID::protoObtainExp, [] { return Values{kNaN}; }},
    {"HeroLevelBeyondAnyTable", MSG_ID::protoGeneralLevelUp, [] { return Values{1, INT64_MAX}; }},
    {"HeroExperienceBelowZero", MSG_ID::protoGeneralExp, [] { return Values{list({list({1, INT64_MIN})})}; }},
    {"PlayerOfLevelMax", MSG_ID::protoLoginProData,
     [] {
         Value p = playerRecord();
         p.set("mLevel", INT64_MAX);
         return Values{7002, p};
     }},
    {"PlayerWithGoldAsAHugeReal", MSG_ID::protoLoginProData,
     [] {
         Value p = playerRecord();
         // A real is not wrong as such, but 1e300 lies far outside 64 bits, and converting it to
         // an integer would be undefined in C++. It has to be refused before any conversion.
         p.set("mGold", 1e300);
         return Values{7002, p};
     }},
    {"PlayerInAChapterPastTheRange", MSG_ID::protoLoginProData,
     [] {
         Value p = playerRecord();
         p.set("mMapData", record({{"bigMapId", INT64_MAX}, {"smallMapId", 10}}));
         return Values{7002, p};
     }},
    {"SkillsWithOneOfNegativeExperience", MSG_ID::protoLoginSkillData,
     [] {
         // The first skill is valid, yet the whole push is dropped. Skills are taken all or
         // nothing, unlike bag items, heroes, tasks and talents, which lose only the bad entry.
         return Values{list({list({"ID_1", 0, true}), list({"ID_2", INT64_MIN, false})})};
     }},
    {"ItemWithAStrengthOfInt64Min", MSG_ID::protoObtainItem,
     [] {
         Value i = item(1, 19, 1);
         i.set("mLiliang", INT64_MIN);
         return Values{5, i};
     }},
    {"ItemWithAHugeRealEndurance", MSG_ID::protoObtainItem,
     [] {
         Value i = item(1, 19, 1);
         i.set("mNaili", -1e300);
         return Values{5, i};
     }},
    {"IdleResultWithNegativeGold", MSG_ID::protoSaoDangResult,
     [] {
         return Values{1, 2, idleResult(INT64_MIN)};
     }},
    {"ChestFive", MSG_ID::protoUpdateBoxState,
     [] {
         return Values{5, true};
     }},
    {"ChestFlagThatIsAText", MSG_ID::protoUpdateBoxState,
     [] {
         return Values{1, "yes"};
     }},
    {"ApplicantWithoutCombatPower", MSG_ID::protoApplyUnion,
     [] {
         // Only the first four of the six values an applicant has; the combat power and what
         // follows it are absent.
         return Values{7003, "阿青", 12, 0};
     }},
};

// Builds on Fuzz, so each case meets a mirror already holding a player, a bag, heroes and tasks
// that a half applied push could damage.
class BrokenRecords : public Fuzz, public testing::WithParamInterface<Broken> {};

TEST_P(BrokenRecords, LeaveTheMirrorUnchanged) {
    // Without a guild, applicants are ignored in any case and the test would prove nothing. Set
    // before the fingerprint is taken, so the change does not count as a difference.
    if (GetParam().id == MSG_ID::protoApplyUnion) gameData.USER_MSG->mUnionID = 3;
    std::string before = mirrorFingerprint();
    deliver(GetParam().id, GetParam().values());
    EXPECT_EQ(mirrorFingerprint(), before);
    // An unchanged mirror alone could also mean that the message reached no handler. The log line
    // shows that one looked at it and refused it.
    EXPECT_TRUE(boot.log().contains("dropped")) << "the drop is logged";
}

INSTANTIATE_TEST_SUITE_P(Pushes, BrokenRecords, testing::ValuesIn(kBroken),
                         [](const testing::TestParamInfo<Broken>& info) { return std::string(info.param.name); });

// Builds a collection with number keys, the form the bag and the task list take in a login push.
Value keyed(std::initializer_list<std::pair<int64_t, Value>> entries) {
    Value m(Value::Map{});
    for (const auto& [key, v] : entries) m.set(key, v);
    return m;
}

// A collection with one bad entry among good ones (a login collection, the pairs of a
// hero experience push): the bad one is left out alone, with one log line, and the rest
// is applied.
TEST_F(Fuzz, ABadEntryOfALoginCollectionIsLeftOutAlone) {
    Value heroWithoutId = without(hero(3, 8), "heroid");
    Value hugeLevel = hero(4, 9);
    // Kept apart from the other heroes: it goes into the second list given to roster below, so
    // that both parts of the roster push meet a bad entry.
    hugeLevel.set("Level", INT64_MAX);
    Value hugeStrength = item(1, 19, 1);
    hugeStrength.set("mLiliang", INT64_MAX);
    // The cases share one mirror and run in order. The two on hero experience come first because
    // they need heroes 1 and 101 as fillTheMirror left them; hero 1 goes to 30 in the first and to
    // 31 in the second, so each leaves its own mark.
    struct Case {
        const char* name;
        int id;
        Values values;
        std::string kept;     // a line of the mirror that must be there afterwards
        // The texts that end in a blank, such as "equip 2 ", match the key alone: without the
        // blank, a line for key 20 would match too.
        std::string leftOut;  // one that must not
        // One log line is expected for each entry left out. The task case has two, one with state
        // 4 and one with no state at all.
        int dropped;          // entries left out
    } cases[] = {
        {"a broken pair of hero experience", MSG_ID::protoGeneralExp, {list({list({1, 30}), list({101})})},
         "hero 1 5 5 30", "hero 101 6 5 30", 1},
        {"hero experience below zero", MSG_ID::protoGeneralExp, {list({list({101, -4}), list({1, 31})})},
         "hero 1 5 5 31", "hero 101 6 5 -4", 1},
        {"an item without its id", MSG_ID::protoLoginItemData,
         {40, keyed({{1, item(1, 19)}, {2, without(item(1, 1), "mItemID")}, {3, item(2, 4, 0, 3)}})}, "equip 1 19",
         "equip 2 ", 1},
        {"an item of an unknown kind", MSG_ID::protoLoginItemData,
         {40, keyed({{1, item(1, 19)}, {2, item(4, 1)}})}, "equip 1 19", "goods 2 ", 1},
        {"an item of extreme strength", MSG_ID::protoLoginItemData,
         {40, keyed({{1, item(1, 19)}, {2, hugeStrength}})}, "equip 1 19", "equip 2 ", 1},
        {"a hero without its hero id", MSG_ID::protoLoadGeneral, {roster({hero(2, 7), heroWithoutId})}, "hero 2 7 ",
         "hero 3 ", 1},
        {"a hero of an extreme level", MSG_ID::protoLoadGeneral, {roster({hero(2, 7)}, {hugeLevel})}, "hero 2 7 ",
         "hero 4 ", 1},
        {"tasks of state four and none", MSG_ID::protoLoginTaskData,
         {keyed({{2, task(2)}, {3, task(4)}, {4, record({})}})}, "task 2 2", "task 3 ", 2},
        {"a talent that is a number", MSG_ID::protoLoginTalentData, {list({list({"ID_7"}), list({7})})},
         "talent ID_7", "talent 7", 1},
    };
    for (const Case& c : cases) {
        // Empties the log, so the count of dropped entries below belongs to this case alone.
        boot.forget();
        deliver(c.id, c.values);
        const std::string mirror = mirrorFingerprint();
        EXPECT_NE(mirror.find(c.kept), std::string::npos) << c.name << "\n" << mirror;
        EXPECT_EQ(mirror.find(c.leftOut), std::string::npos) << c.name << "\n" << mirror;
        EXPECT_EQ(boot.log().count("dropped"), size_t(c.dropped)) << c.name;
        deriveFigures();
    }
}

// Every numeric field of every login record and push at the ends of the range, beyond
// it and not a number: each is dropped or applied, and the derived figures hold.
TEST_F(Fuzz, ExtremeNumbersInEveryFieldLeaveTheFiguresSound) {
    // Both ends of the range, one step inside the upper end, reals past it, not-a-number and plain
    // -1. INT64_MAX - 1 would catch a check that refuses only the exact maximum.
    const Value extremes[] = {Value(INT64_MIN), Value(INT64_MAX), Value(INT64_MAX - 1), Value(1e300),
                              Value(-1e300),    Value(kNaN),      Value(9.3e18),        Value(-1)};
    const char* playerFields[] = {"mEntityID", "mFraction", "mLevel",     "mExp",     "mVIPLevel",  "mPos",
                                  "mGold",     "mDiamond",  "mPrestige",  "mLiveness", "mSignDate", "mSignCount",
                                  "mSaoDang",  "mTiaoZhan", "mPvpDekaronCount", "mBlackMarketTime", "mUnionID"};
    const char* itemFields[] = {"mItemID", "mID",    "mColor",  "mStar",  "mQiangHua", "mHoleCount",
                                "mLiliang", "mMinjie", "mZhili", "mNaili", "mItemNum"};
    const char* heroFields[] = {"id", "heroid", "Level", "Exp"};
    for (const Value& x : extremes) {
        for (const char* f : playerFields) {
            // Built afresh for each field, so that only one is extreme at a time and a failure
            // points to it.
            Value p = playerRecord();
            p.set(f, x);
            deliver(MSG_ID::protoLoginProData, {7001, p});
            deriveFigures();
        }
        // Some extremes are valid in some fields and stay in the mirror. A normal login puts the
        // player right before the item fields are tried.
        loginPush();
        for (const char* f : itemFields) {
            // The item is worn by hero 1, so whatever is accepted feeds into the combat power as
            // well as the score of the item.
            Value worn = item(1, 1, 1);
            worn.set(f, x);
            deliver(MSG_ID::protoLoginItemData, {40, keyed({{1, worn}, {2, item(1, 19, 1)}})});
            deriveFigures();
            // The same record again as a single pickup, because that push has its own handler and
            // the item must hold up on both ways in.
            deliver(MSG_ID::protoObtainItem, {3, worn});
            deriveFigures();
        }
        for (const char* f : heroFields) {
            Value h = hero(2, 5);
            h.set(f, x);
            // The healthy hero beside the bad one leaves the roster with someone to compute when
            // the extreme hero is dropped.
            deliver(MSG_ID::protoLoadGeneral, {roster({h, hero(3, 6)})});
            deriveFigures();
        }
        for (const char* money : {"mGold", "mDiamond"}) {
            deliver(MSG_ID::protoObtainMoney, {money, x});
            deliver(MSG_ID::protoRemoveMoney, {money, x});
        }
        for (int id : {MSG_ID::protoObtainExp, MSG_ID::protoLevelUp, MSG_ID::protoObtainPrestige,
                       MSG_ID::protoRemovePrestige, MSG_ID::protoObtainLiveness, MSG_ID::protoRemoveLiveness,
                       MSG_ID::protoSetPvpDekaronCountBuy, MSG_ID::protoEndTask}) {
            deliver(id, {x});
            deriveFigures();
        }
        deliver(MSG_ID::protoGeneralLevelUp, {2, x});
        // The extreme figure now stands in the place of the hero id, with a normal level. The
        // pushes below likewise try both the key and the amount where they have the two.
        deliver(MSG_ID::protoGeneralLevelUp, {x, 5});
        deliver(MSG_ID::protoGeneralExp, {list({list({2, x}), list({x, 1})})});
        deliver(MSG_ID::protoUpdateTaskState, {x, 2});
        deliver(MSG_ID::protoUpdateBoxState, {x, true});
        deliver(MSG_ID::protoSaoDangResult, {x, 2, idleResult()});
        Value result = idleResult();
        result.set("exp", x);
        deliver(MSG_ID::protoSaoDangResult, {1, 2, result});
        // Set again for each extreme, so the guild experience pushes do not work on a figure left
        // by the round before.
        gameData.UNION_SHUXING = {UnionSummary{5, "甲", 100}};
        deliver(MSG_ID::protoUnionExp, {x, 1});
        deliver(MSG_ID::protoUnionExp, {1, x});
        deriveFigures();
    }
    // Still a sound mirror afterwards.
    loginPush();
    ASSERT_TRUE(gameData.USER_MSG);
    // Level 10 comes from the login just delivered: no extreme level may outlast a valid record.
    EXPECT_EQ(gameData.USER_MSG->mLevel, 10);
}

// Figures at the ends of the number range decode as valid records; applying them must
// not overflow anything.
TEST_F(Fuzz, FiguresAtTheEndsOfTheRangeAreAppliedWithoutOverflow) {
    Value p = playerRecord();
    p.set("mGold", INT64_MAX);
    p.set("mBlackMarketTime", INT64_MIN);
    deliver(MSG_ID::protoLoginProData, {7001, p});
    ASSERT_TRUE(gameData.USER_MSG);
    deliver(MSG_ID::protoObtainMoney, {"mGold", INT64_MAX});
    // The purse was full already, so adding more must stop at the maximum and not wrap round to a
    // negative figure.
    EXPECT_EQ(gameData.USER_MSG->mGold, INT64_MAX);
    deliver(MSG_ID::protoRemoveMoney, {"mDiamond", INT64_MAX});
    // 200 - INT64_MAX is INT64_MIN + 201, which still fits, so the exact difference is kept and
    // the balance may go below zero. The second removal would pass the lower end and stops at
    // INT64_MIN.
    EXPECT_EQ(gameData.USER_MSG->mDiamond, INT64_MIN + 201) << "the server may take more than the mirror holds";
    deliver(MSG_ID::protoRemoveMoney, {"mDiamond", INT64_MAX});
    EXPECT_EQ(gameData.USER_MSG->mDiamond, INT64_MIN);
    deliver(MSG_ID::protoObtainLiveness, {INT64_MAX});
    deliver(MSG_ID::protoObtainLiveness, {INT64_MAX});
    EXPECT_EQ(gameData.USER_MSG->mLiveness, INT64_MAX);
    deliver(MSG_ID::protoRemoveLiveness, {INT64_MAX});
    deliver(MSG_ID::protoRemoveLiveness, {INT64_MAX});
    // The two gains stopped at INT64_MAX, so the first removal brings the figure to 0 and the
    // second to -INT64_MAX, one above the lower end. A gain lost to the limit is not remembered.
    EXPECT_EQ(gameData.USER_MSG->mLiveness, -INT64_MAX);
    gameData.UNION_SHUXING = {UnionSummary{5, "甲", 100}};
    deliver(MSG_ID::protoUnionExp, {1, INT64_MAX});
    // The 1 in the push picks the first guild in the list, not a guild whose id is 1: the only
    // entry here has id 5, and it is the one that changes.
    EXPECT_EQ(gameData.UNION_SHUXING[0].mExp, INT64_MAX);
    EXPECT_FALSE(gameData.isexistheishi);
}

}  // namespace
