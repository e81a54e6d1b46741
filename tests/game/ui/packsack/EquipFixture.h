// The fixture of the equipment and gem popup tests: the bag fixture, with a piece or a
// stack put into the mirror under a key and its popup opened the way the detail popups
// open it (the follow-on table with the mirror's own record).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/ui/packsack/PackFixture.h"
#include "ui/packsack/PackTools.h"

namespace equiptest {

using engine::Value;

class EquipTest : public packtest::PackTest {
protected:
    // Records the named events applied, in order, until the test ends.
    void recordEvents(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            recorded_.push_back(name);
            Global::instance().CallManger->registerFn(name, [this, name](const CallManger::Args&) {
                applied.push_back(name);
            });
        }
    }
    void TearDown() override {
        // The handlers point into this test; nothing may call them once it is gone.
        for (const auto& name : recorded_) Global::instance().CallManger->unRegisterFn(name);
        packtest::PackTest::TearDown();
    }
    std::vector<std::string> applied;

    // A piece of that row under `key`, unworn unless a wearer is given.
    std::shared_ptr<ItemRecord> putPiece(int64_t key, int64_t itemId, int64_t color = 1, int64_t star = 1,
                                         int64_t wearer = 0) {
        auto r = equip(itemId, color, wearer, star);
        gameData.EQUIPS_MSG[key] = r;
        return r;
    }
    std::shared_ptr<ItemRecord> putGems(int64_t key, int64_t gemId, int64_t count) {
        auto r = goods(3, gemId, count);
        gameData.PACKS_MSG[key] = r;
        return r;
    }
    template <class T>
    std::shared_ptr<T> openWith(const char* screenKey, int64_t key, bool gem = false) {
        auto& mirror = gem ? gameData.PACKS_MSG : gameData.EQUIPS_MSG;
        open(screenKey, {EquipFollowOn{key, mirror[key]}});
        return popup<T>();
    }
    void setMoney(int64_t gold, int64_t diamonds = 0) {
        gameData.USER_MSG->mGold = gold;
        gameData.USER_MSG->mDiamond = diamonds;
    }
    bool shows(const std::string& text) { return boot.harness().hasTextContaining(text); }
    bool logged(const std::string& text) {
        for (const auto& line : boot.log().lines())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

private:
    std::vector<std::string> recorded_;
};

}  // namespace equiptest
