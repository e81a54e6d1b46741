// What the guild screens share beyond the screen kit (tools/ScreenKit.h): their sheets and
// plates, the close button's place on their own framed panels, and the detail and home
// refreshes that talk to the center server through the screen's context.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/Geometry.h"
#include "manager/ScreenContext.h"
#include "net/Refusal.h"
#include "tools/ScreenKit.h"
#include "ui/union/UnionRecords.h"

namespace guild {

const kit::DigitSheet kDigits1{"res/image/gonghui/gonghui_shuzi1.png"};
const kit::DigitSheet kDigits2{"res/image/gonghui/gonghui_shuzi2.png"};
constexpr const char* kSaveButton = "res/image/backpack/beibao_baocunanniu.png";
constexpr const char* kPlate = "res/image/conmmon_dian9bantoudiban1.png";
// The hint text of an empty field on that plate: a pale cream (the engine's grey is too
// faint on the mid tan).
constexpr engine::Color4B kPlaceholderColor{230, 220, 200, 255};

// Where the close button of the guild's own framed panels stands in from the corner.
constexpr engine::Vec2 kCloseInset{24, 10};

// Asks for the detail of the player's guild; the reply hands it over decoded, or nothing
// when the server refused, sent nothing or sent what does not decode.
void requestDetail(const ScreenContext& context, std::function<void(std::optional<UnionDetail>)> reply);

// The server link's own refusal test, under the name the guild screens call it by.
using ::isRefusal;

// Asks for a fresh guild list and hands the player's own guild, found by its id, to the
// my-guild home ("updataMyunion"). The stored entry of that guild takes the fresh values
// too, so what the screens start from (the notice, the join condition) is never older
// than what the home shows. A list without the guild leaves everything as it was.
void refreshHome(const ScreenContext& context);

}  // namespace guild
