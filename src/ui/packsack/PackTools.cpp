#include "ui/packsack/PackTools.h"

#include "Global.h"
#include "tools/ScreenKit.h"
#include "tools/UITool.h"

namespace pack {

std::shared_ptr<ItemRecord> live(const ItemMap& mirror, int64_t key) {
    auto it = mirror.find(key);
    return it == mirror.end() ? nullptr : it->second;
}

std::optional<ItemArgs> itemArgs(const ScreenArgs& args, const ItemMap& mirror) {
    auto key = argInt(args, 0);
    if (!key) return std::nullopt;
    ItemArgs out{*key, nullptr};
    if (auto record = argAs<std::shared_ptr<ItemRecord>>(args, 1); record && *record) out.record = *record;
    else out.record = live(mirror, *key);
    if (!out.record) return std::nullopt;
    return out;
}

std::optional<int64_t> status(const engine::Value::List& values, size_t index) {
    if (index >= values.size() || values[index].isBool()) return std::nullopt;
    return values[index].toInt();
}

float addPopupFrame(const engine::NodePtr& popup, float width, float height, const std::string& title,
                    std::function<void()> onClose) {
    float top = kit::addWindow(popup, width, height, title, std::move(onClose));
    auto inner = UITool::create9Sprite("res/image/conmmon_dian9bantoudiban1.png", width - 40, height - 110);
    inner->setPosition(384, 568 - 25);
    popup->addChild(inner);
    return top;
}

}  // namespace pack
