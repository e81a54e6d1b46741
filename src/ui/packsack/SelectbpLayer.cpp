/*
 * Shows the stored bag filter as check boxes and writes it back when the popup leaves the scene.
 * init reads the filter into filter_, and both a tap on a box and the three bulk buttons change
 * that one copy; after a bulk change showFlags brings the boxes into line with it. close marks the
 * exit as wanted before removing the popup, and onExit uses the mark to decide whether the bag
 * must rebuild.
 */
#include "ui/packsack/SelectbpLayer.h"

#include <algorithm>

#include "tools/ScreenKit.h"
#include "tools/UITool.h"
#include "ui/packsack/BagFilterStore.h"
#include "tools/Texts.h"

namespace {

constexpr float kFrameWidth = 600;
constexpr float kFrameHeight = 720;
// Two columns of label and box; the first row at the top, 60 apart.
constexpr float kLeftLabelX = 130;
constexpr float kLeftBoxX = 330;
constexpr float kRightLabelX = 420;
constexpr float kRightBoxX = 620;
constexpr float kFirstRowY = 800;
constexpr float kRowStep = 60;
constexpr float kButtonY = 330;
constexpr float kButtonX[3] = {200, 384, 568};

// Text keys of the slot and quality rows.
const char* const kSlotLabels[] = {"bag_filter_main_weapon", "bag_filter_off_weapon", "equip_slot_clothes",
                                   "equip_slot_trousers",    "equip_slot_ring",       "equip_slot_necklace"};
const char* const kQualityLabels[] = {"bag_filter_white", "bag_filter_green", "bag_filter_blue", "bag_filter_purple",
                                      "bag_filter_orange"};

// Any flag off: all on; otherwise all off.
template <class It>
void toggleAll(It begin, It end) {
    // With flags on, off, on the result is true and the fill sets all three; the next press finds
    // none off and clears them.
    bool anyOff = std::any_of(begin, end, [](bool f) { return !f; });
    std::fill(begin, end, anyOff);
}

}  // namespace

std::shared_ptr<SelectbpLayer> SelectbpLayer::create(const ScreenContext& context) {
    auto layer = std::make_shared<SelectbpLayer>();
    layer->context_ = context;
    layer->init();
    return layer;
}

bool SelectbpLayer::init() {
    setName("SelectbpLayer");
    filter_ = bagfilter::read();
    auto weak = weakSelf<SelectbpLayer>();
    kit::addWindow(shared_from_this(), {.width = kFrameWidth, .height = kFrameHeight,
                                        .title = texts::get("bag_filter_title"),
                                        .onClose = [weak] {
                                            if (auto self = weak.lock()) self->close();
                                        },
                                        .innerPanel = true});

    // Each box gets a pointer to its own flag inside filter_, so a tap needs no lookup. The flags
    // must therefore stay where they are for as long as the layer lives.
    auto addBox = [this, weak](const char* text, float labelX, float boxX, float y, bool* flag) {
        auto label = UITool::createLabel(text, 24);
        label->setAnchorPoint(engine::Vec2(0, 0.5f));
        label->setPosition(labelX, y);
        addChild(label);
        auto box = engine::CheckBox::create("res/image/conmmon_gouxuankuang.png", "res/image/check_box_select.png");
        box->setPosition(boxX - 50, y);
        // The flag is part of the layer, so the callback checks that the layer still exists before
        // writing through the pointer.
        box->setCallback([weak, flag](engine::CheckBox&, bool selected) {
            if (weak.lock()) *flag = selected;
        });
        addChild(box);
        return box;
    };
    // The label, the box and the flag share one index, so the order of the label table must match
    // that of the flags. Slot 1 sits at 800 and slot 6 at 800 - 5 * 60 = 500.
    for (int i = 0; i < BagFilter::kSlots; ++i)
        slotBoxes_[size_t(i)] = addBox(texts::get(kSlotLabels[i]).c_str(), kLeftLabelX, kLeftBoxX,
                                       kFirstRowY - float(i) * kRowStep, &filter_.equip_t[size_t(i)]);
    for (int i = 0; i < BagFilter::kQualities; ++i)
        qualityBoxes_[size_t(i)] = addBox(texts::get(kQualityLabels[i]).c_str(), kRightLabelX, kRightBoxX,
                                          kFirstRowY - float(i) * kRowStep, &filter_.equip_s[size_t(i)]);

    struct Action {
        const char* image;
        const char* name;
        void (SelectbpLayer::*method)();
    };
    const Action actions[] = {{"res/image/backpack/beibao_quanbuzhuangbeianniu.png", "allSlots", &SelectbpLayer::allSlots},
                              {"res/image/backpack/beibao_quanbupinzhianniu.png", "allQualities",
                               &SelectbpLayer::allQualities},
                              {"res/image/backpack/beibao_quanbugouxuananniu.png", "tickAll", &SelectbpLayer::tickAll}};
    for (int i = 0; i < 3; ++i) {
        // Copied out because actions is a local array, gone by the time a button is pressed.
        auto method = actions[i].method;
        auto button = kit::imageButton(actions[i].image, actions[i].name, [weak, method] {
            if (auto self = weak.lock()) ((*self).*method)();
        });
        button->setPosition(kButtonX[i], kButtonY);
        addChild(button);
    }
    showFlags();
    return true;
}

// The flags lead and the boxes follow: the bulk methods change only filter_ and need this call for
// the change to be seen.
void SelectbpLayer::showFlags() {
    for (size_t i = 0; i < slotBoxes_.size(); ++i)
        if (slotBoxes_[i]) slotBoxes_[i]->setSelected(filter_.equip_t[i]);
    for (size_t i = 0; i < qualityBoxes_.size(); ++i)
        if (qualityBoxes_[i]) qualityBoxes_[i]->setSelected(filter_.equip_s[i]);
}

void SelectbpLayer::allSlots() {
    toggleAll(filter_.equip_t.begin(), filter_.equip_t.end());
    showFlags();
}

void SelectbpLayer::allQualities() {
    toggleAll(filter_.equip_s.begin(), filter_.equip_s.end());
    showFlags();
}

void SelectbpLayer::tickAll() {
    // Both groups count together. With all six slots on and one of the five qualities off, the sum
    // is 0 + 1, so the press turns everything on; only with all eleven on does it clear them.
    bool anyOff = std::count(filter_.equip_t.begin(), filter_.equip_t.end(), false) +
                      std::count(filter_.equip_s.begin(), filter_.equip_s.end(), false) >
                  0;
    filter_.equip_t.fill(anyOff);
    filter_.equip_s.fill(anyOff);
    showFlags();
}

engine::NodePtr SelectbpLayer::named(const std::string& name) const {
    for (const auto& c : getChildren())
        if (c->getName() == name) return c;
    return nullptr;
}

void SelectbpLayer::close() {
    // Set before the removal, because leaving the scene runs onExit, which reads it.
    closing_ = true;
    removeFromParent();
}

void SelectbpLayer::onExit() {
    // Written on both ways out, and before the event, so that the bag rebuilds with the new
    // filter.
    bagfilter::write(filter_);
    // A scene being torn down takes the bag with it: nothing is left to rebuild, and
    // rebuilding a screen mid-teardown would build into a dying scene.
    if (closing_) context_.applyEvent("updataPack");
    engine::Layer::onExit();
}

void registerSelectbpLayer() {
    registerScreenClass("src.ui.packsack.SelectbpLayer", createScreen<SelectbpLayer>);
}
