// The fixture of the bag tests: the client booted headless and entered into the main
// scene, with shortcuts to fill the bag mirror, open the bag and its popups, find a popup
// on the scene, read what was sent and answer it as the server would.
#pragma once

#include <memory>
#include <string>

#include "commonData/Errors.h"
#include "commonData/Strings.h"
#include "game/menu/EntryFixture.h"
#include "manager/CallManger.h"
#include "ui/packsack/PacksackLayer.h"

namespace packtest {

using engine::Value;

class PackTest : public entrytest::EntryTest {
protected:
    void SetUp() override {
        enterMainScene(entrytest::playerRecord({{"mDiamond", 500}}));
        gameData.EQUIPS_MAX_SIZE = 50;
        gameData.EQUIPS_MSG.clear();
        gameData.PACKS_MSG.clear();
    }

    static std::shared_ptr<ItemRecord> equip(int64_t itemId, int64_t color = 1, int64_t wearer = 0, int64_t star = 1) {
        auto r = std::make_shared<ItemRecord>();
        r->mType = 1, r->mItemID = itemId, r->mColor = color, r->mID = wearer, r->mStar = star, r->mItemNum = 1;
        return r;
    }
    static std::shared_ptr<ItemRecord> goods(int64_t kind, int64_t itemId, int64_t count) {
        auto r = std::make_shared<ItemRecord>();
        r->mType = kind, r->mItemID = itemId, r->mItemNum = count, r->mColor = 2;
        return r;
    }

    std::shared_ptr<PacksackLayer> openBag() {
        Global::instance().UIManager->openui("pack");
        return bag();
    }
    std::shared_ptr<PacksackLayer> bag() { return std::dynamic_pointer_cast<PacksackLayer>(mainSlot()); }
    void open(const char* key, const ScreenArgs& args = {}) { Global::instance().UIManager->openui(key, args); }

    template <class T>
    std::shared_ptr<T> popup() {
        if (!scene()) return nullptr;
        for (const auto& child : scene()->getChildren())
            if (auto p = std::dynamic_pointer_cast<T>(child)) return p;
        return nullptr;
    }

    // The values of the last message of that id the client sent.
    kz::Args lastSent(int messageId) {
        for (auto it = native().calls.rbegin(); it != native().calls.rend(); ++it)
            if (it->messageId == messageId) return it->values;
        return {};
    }
    std::string failureText() { return *Global::instance().STRINGS->errors->text(Errors::kGenericFailure); }
    // Stands for failureText() in a table of expected hints (compared by address).
    static constexpr const char* kFailure = "(the generic failure)";
    std::string hintText(int code) { return *Global::instance().STRINGS->errors->text(code); }
    static void apply(const char* event) { Global::instance().CallManger->applyFn(event); }
};

}  // namespace packtest
