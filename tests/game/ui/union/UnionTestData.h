// Shared fixture of the guild screen tests: a player at level 20 (in a guild or not)
// on the main scene, the guild list and detail as the center server sends them, and
// the way into each guild screen through the keys and buttons a player uses.
#pragma once

#include <string>

#include "commonData/Errors.h"
#include "commonData/Strings.h"
#include "game/menu/EntryFixture.h"
#include "ui/union/GonghuiGongnnegLayer.h"
#include "ui/union/MyUnionLayer.h"
#include "ui/union/UnionMainLayer.h"

namespace uniontest {

using entrytest::list;
using entrytest::playerRecord;
using entrytest::record;
using engine::Value;

inline Value guildEntry(int64_t id, const std::string& name, int64_t exp = 0, int64_t members = 1, int64_t cap = 30,
                        bool autoJoin = false, const std::string& notice = "") {
    return record({{"mUnionID", id},
                   {"mUnionName", name},
                   {"mExp", exp},
                   {"mCurMemberCount", members},
                   {"mMaxMemberCount", cap},
                   {"mAutoJoin", autoJoin},
                   {"mAnnounce", notice}});
}

inline Value member(int64_t id, const std::string& name, Value online = Value(true), Value fraction = Value(1)) {
    return record({{"mUserID", id},
                   {"mRoleName", name},
                   {"mUserLevel", 20},
                   {"mCapality", 3000},
                   {"mContribute", 15},
                   {"mIsOnLine", online},
                   {"mFraction", fraction}});
}

inline Value detail(int64_t master, std::initializer_list<Value> members) {
    Value m(Value::Map{});
    for (const Value& one : members) m.set(one["mUserID"].asInt(), one);
    return record({{"mMasterID", master}, {"mExp", 0}, {"mMember", m}});
}

class UnionTest : public entrytest::EntryTest {
protected:
    // The player 7001, in guild `unionId` (0: none), enters the main scene.
    void enter(int64_t unionId, int64_t level = 20, int64_t diamonds = 600) {
        enterMainScene(playerRecord({{"mUnionID", unionId}, {"mLevel", level}, {"mDiamond", diamonds}}));
    }
    // "juntuan" with that list as the reply.
    void openGuild(Value::List guilds) {
        Global::instance().UIManager->openui("juntuan");
        deliver(MSG_ID::protoGetUnionList, {Value(std::move(guilds))});
        boot.step(1);
    }
    std::shared_ptr<UnionMainLayer> listScreen() { return std::dynamic_pointer_cast<UnionMainLayer>(mainSlot()); }
    std::shared_ptr<MyUnionLayer> myGuild() { return std::dynamic_pointer_cast<MyUnionLayer>(mainSlot()); }
    // The functions button of the my-guild home, answered with that detail.
    std::shared_ptr<GonghuiGongnnegLayer> openFunctions(const Value& d) {
        auto home = myGuild();
        if (!home || !tap(home->button("functions"))) return nullptr;
        deliver(MSG_ID::protoGetUnionInfo, {d});
        return functions();
    }
    std::shared_ptr<GonghuiGongnnegLayer> functions() {
        auto home = myGuild();
        return home ? std::dynamic_pointer_cast<GonghuiGongnnegLayer>(home->getChildByName("GonghuiGongnnegLayer"))
                    : nullptr;
    }
    // The values of the last message with this id, and whether one was sent at all.
    const Value::List* lastSent(int messageId) {
        for (auto it = native().calls.rbegin(); it != native().calls.rend(); ++it)
            if (it->messageId == messageId) return &it->values;
        return nullptr;
    }
    static std::string errorText(int code) { return *Global::instance().STRINGS->errors->text(code); }
    size_t countText(const std::string& text) {
        size_t n = 0;
        for (const auto& t : boot.harness().visibleTexts()) n += t.text == text;
        return n;
    }
    void applicantPush(int64_t userId, const std::string& name) {
        deliver(MSG_ID::protoApplyUnion, {userId, name, 18, 1, 2500, 2});
    }
};

}  // namespace uniontest
