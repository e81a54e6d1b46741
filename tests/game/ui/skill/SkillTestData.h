// What the skill and talent screen tests share: the login pushes of the leader's skills
// and talents, a roster of partners and a bag, sent as the server sends them, and the
// screens' lookups on the running scene.
#pragma once

#include <string>
#include <vector>

#include "commonData/Errors.h"
#include "commonData/Strings.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "game/menu/EntryFixture.h"

namespace skilltest {

using engine::Value;
using entrytest::list;
using entrytest::record;

struct Skill {
    const char* key;
    int64_t exp = 0;
    bool equipped = false;
};

inline Value skills(std::initializer_list<Skill> all) {
    Value l(Value::List{});
    for (const Skill& s : all) l.push(list({s.key, s.exp, s.equipped}));
    return l;
}

inline Value talents(std::initializer_list<const char*> keys) {
    Value l(Value::List{});
    for (const char* k : keys) l.push(list({k}));
    return l;
}

// A partner: its place (0 not bought, 1 to 9 on the grid, above 100 in reserve).
inline Value partner(int64_t place, int64_t heroId, const char* skill = "ID_10", int64_t level = 10,
                     Value talent = talents({"ID_1"})) {
    return record({{"id", place}, {"heroid", heroId}, {"Level", level}, {"Exp", 0}, {"skills", list({skill, 0})},
                   {"talent", talent}});
}

// A bag stack: kind (2 prop, 3 gem), item id, count.
struct Stack {
    int64_t bagKey;
    int64_t kind;
    int64_t itemId;
    int64_t count;
};

inline Value bag(std::initializer_list<Stack> stacks) {
    Value b(Value::Map{});
    for (const Stack& s : stacks)
        b.set(s.bagKey, record({{"mType", s.kind}, {"mItemID", s.itemId}, {"mColor", 2}, {"mItemNum", s.count}}));
    return b;
}

class SkillScreens : public entrytest::EntryTest {
protected:
    // The login pushes, then the main scene with a leader of `level` and `gold`.
    void enter(Value leaderSkills, int64_t level = 10, int64_t gold = 100000, Value roster = Value(),
               Value items = bag({}), Value leaderTalents = talents({}), int64_t leaderHero = 1) {
        deliver(MSG_ID::protoLoginSkillData, {std::move(leaderSkills)});
        deliver(MSG_ID::protoLoginTalentData, {std::move(leaderTalents)});
        if (!roster.isNil()) deliver(MSG_ID::protoLoadGeneral, {record({{"HaveGetGenral", roster}, {"NoHave", list({})}})});
        deliver(MSG_ID::protoLoginItemData, {40, std::move(items)});
        enterMainScene(entrytest::playerRecord({{"mLevel", level}, {"mGold", gold}, {"mFraction", leaderHero}}));
    }
    template <class T>
    std::shared_ptr<T> onScene(const std::string& name) {
        return std::dynamic_pointer_cast<T>(sceneChild(name));
    }
    static std::string errorText(int code) { return *Global::instance().STRINGS->errors->text(code); }
    bool hintedCode(int code) const { return hinted(errorText(code)); }
    std::vector<entrytest::ScriptedNet::Call> sent(int messageId) {
        std::vector<entrytest::ScriptedNet::Call> out;
        for (const auto& c : native().calls)
            if (c.op == "Send" && c.messageId == messageId) out.push_back(c);
        return out;
    }
    // The texts drawn inside a node.
    static bool showsText(const engine::NodePtr& node, const std::string& text) {
        if (!node) return false;
        if (auto t = node->readableText(); t && t->find(text) != std::string::npos) return true;
        for (const auto& child : node->getChildren())
            if (showsText(child, text)) return true;
        return false;
    }
};

}  // namespace skilltest
