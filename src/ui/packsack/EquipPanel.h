// What the enhancement, refine and socket popups draw alike: the window with its lighter
// section panels, labels placed by their left edge, and the piece's summary (its name with
// "绑定属性", the slot line, the score with its gain, the main attribute, the
// sub-attributes it has, and the fixed set line). Each popup says what its slot line,
// gain and main attribute show; the sub-attribute rows of 0 are left out and the rows
// below close up. Nothing here changes a record.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Value.h"
#include "tools/ScreenKit.h"

struct ItemRecord;
struct ScreenContext;

namespace equippanel {

// The popups' texts stand by their left edge, centred on their y, over the panels.
constexpr kit::Text kText{.size = 22, .anchor = {0, 0.5f}};
constexpr int kTextZ = 2;

// The window (dimming guard, frame, title plate, close button) and one lighter panel per
// rectangle {centre x, centre y, width, height}.
struct Section {
    float x, y, width, height;
};
void addWindow(const engine::NodePtr& popup, float width, float height, const std::string& title,
               std::function<void()> onClose, const std::vector<Section>& sections);

struct Summary {
    std::string slotLabel;  // the first row's label
    std::string slotValue;  // and its value (may be empty)
    int64_t score = 0;
    int64_t gain = 0;
    std::string mainAttribute;
    std::vector<std::string> setLines;  // beside "套装属性："; none: no set line here
};
// The name line at `top` (the name from the context's tables), then the rows 30 points
// apart. Returns the y under the last row.
float addSummary(const engine::NodePtr& parent, const ScreenContext& context, const ItemRecord& item,
                 const Summary& summary, float x, float top);

// A main attribute value as text (a number or "MIN/MAX"); empty for nil.
std::string valueText(const engine::Value& v);

}  // namespace equippanel
