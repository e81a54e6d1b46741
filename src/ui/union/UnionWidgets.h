// The pieces every guild screen is made of: the full-screen backdrop of the guild's main
// screens, the modal window of its panels and popups, digit labels and plain texts, and
// the two ways of talking to the center server.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <any>
#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/LabelAtlas.h"
#include "engine/Node.h"
#include "engine/Value.h"
#include "engine/ui/Button.h"
#include "net/Refusal.h"
#include "ui/union/UnionRecords.h"

namespace guild {

constexpr const char* kDigits1 = "res/image/gonghui/gonghui_shuzi1.png";
constexpr const char* kDigits2 = "res/image/gonghui/gonghui_shuzi2.png";
constexpr const char* kSaveButton = "res/image/backpack/beibao_baocunanniu.png";
constexpr const char* kPlate = "res/image/conmmon_dian9bantoudiban1.png";
// The hint text of an empty field on that plate: a pale cream (the engine's grey is too
// faint on the mid tan).
constexpr engine::Color4B kPlaceholderColor{230, 220, 200, 255};

// The leader's backdrop, the dark cover, the bottom menu with no tab lit and the title
// bar at the top edge; returns the bar's lower edge.
float addBackdrop(const engine::NodePtr& parent, const std::string& title);

// Touch guard (alpha 0x88), frame of that size centred on the canvas, the title on its
// upper edge and a close button at its upper right running `onClose`. Returns the
// frame's upper edge.
float addWindow(const engine::NodePtr& parent, float width, float height, const std::string& title,
                std::function<void()> onClose);

// A number drawn with a digit sheet (glyphs of that size from "0").
std::shared_ptr<engine::LabelAtlas> digits(int64_t value, const char* sheet, int width = 20, int height = 22);

engine::LabelPtr text(const std::string& s, float size, float x, float y, float anchorX = 0.5f);

// A button from an image whose pressed look is the "_2" image beside it when one exists.
engine::ButtonPtr button(const std::string& image, const std::string& name, std::function<void()> action);

// To the center server: with a reply callback (the wait cover shows) or as a notify.
using Reply = std::function<void(const engine::Value::List& values)>;
void request(int messageId, engine::Value::List values, Reply reply);
void notify(int messageId, engine::Value::List values);

// Asks for the detail of the player's guild; the reply hands it over decoded, or nothing
// when the server refused, sent nothing or sent what does not decode.
void requestDetail(std::function<void(std::optional<UnionDetail>)> reply);

// The server link's own refusal test, under the name the guild screens call it by.
using ::isRefusal;

void openKey(const char* key, const std::vector<std::any>& args = {});

// Asks for a fresh guild list and hands the player's own guild, found by its id, to the
// my-guild home ("updataMyunion"). The stored entry of that guild takes the fresh values
// too, so what the screens start from (the notice, the join condition) is never older
// than what the home shows. A list without the guild leaves everything as it was.
void refreshHome();

}  // namespace guild
