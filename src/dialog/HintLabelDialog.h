// The hint layer: short red messages that float up from the middle of the screen and fade
// without stopping play. One layer is open at a time (`gameData.HINT_ERROR_LAYER`), at
// depth 1000 on the running scene, above every screen, popup, dialog and the wait cover;
// it takes no touches. Each text lives 0.8 s: it rises 80 points while fading in from 150
// to full over 0.4 s, stands 0.2 s, then rises 20 more while fading out over 0.2 s. A text
// added to the open layer shows 0.2 s after its request; the layer removes itself when
// its last text is gone, and whenever it leaves the scene it stops being the open layer.
// A text too wide for the canvas is broken into centred lines.
//
// Each text is outlined in black on a dark translucent plate, so it reads over any
// screen, and a text shown while others are still on screen starts below where the
// lowest of them started: all rise alike and a later text never gains on an earlier one,
// so hints given together rise as a stack instead of one smear.
//
// The layer keeps a short record of every text it took onto the running scene, so a
// test can tell a hint the player saw from one that was only written to the log.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Scene.h"
#include "tools/RecentRecord.h"

class HintLabelDialog : public engine::Layer {
public:
    static constexpr int kDepth = 1000;
    static constexpr float kJoinDelay = 0.2f;
    static constexpr float kFontSize = 30;
    static constexpr engine::Vec2 kStart{384, 620};
    // A text wider than this breaks into centred lines, so a long one stays on the
    // 768-point canvas.
    static constexpr float kWrapWidth = 720;
    // The least distance between stacked texts, the room kept between two texts of
    // several lines, and the plate's margin around a text.
    static constexpr float kLineStep = 48;
    static constexpr float kLineGap = 6;
    static constexpr engine::Size kPlatePadding{16, 6};

    // A new layer showing `text` at once (red unless a colour is given).
    static std::shared_ptr<HintLabelDialog> create(const std::string& text,
                                                   std::optional<engine::Color3B> color = std::nullopt);
    bool init(const std::string& text, std::optional<engine::Color3B> color);

    // Counts the text at once and shows it on this layer 0.2 s later.
    void addHitMsg(const std::string& text, std::optional<engine::Color3B> color = std::nullopt);

    // Texts counted and not yet finished.
    int pending() const { return count_; }

    void onExit() override;

    // The texts taken onto a running layer (the first at once, a joining one counted when
    // it is asked for and drawn 0.2 s later), newest last.
    using Record = RecentRecord<std::string>;
    static const Record& shown() { return record(); }
    static void forgetShown() { record().clear(); }
    // Called by the one way texts reach the layer, once the text is on a running layer.
    static void noteShown(const std::string& text) { record().add(text); }

private:
    static Record& record();
    void showText(const std::string& text, std::optional<engine::Color3B> color);
    void labelDone();

    int count_ = 0;
    int delayed_ = 0;
    // Where each text on screen started, and how tall it is.
    struct Start {
        std::weak_ptr<engine::Node> node;
        float y;
        float height;
    };
    std::vector<Start> starts_;
};
