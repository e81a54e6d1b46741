// Leader creation: the scene in which an account without a role picks one of the four
// leader heroes and names its role. It shows the heads in a row (the chosen one framed),
// the chosen hero's figure, and a name field prefilled with a random name that the dice
// button draws again. Entering sends the name exactly as typed and the chosen hero; the
// scene never leaves by itself: the server link replaces it with the main scene once the
// role exists, and every refusal shows "创建角色失败" and leaves the scene usable.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextField.h"
#include "manager/ScreenContext.h"

class NameData;

class CreateHeroScene : public engine::Scene {
public:
    static constexpr int kHeroes = 4;
    static constexpr float kHeadsY = 1000;
    static constexpr float headX(int hero) { return 159.0f + 150.0f * float(hero - 1); }
    static constexpr float kNameRowY = 200;

    static std::shared_ptr<CreateHeroScene> create(const ScreenContext& context = ScreenContext::game());
    bool init();

    // Chooses leader hero 1 to 4 (a head's action).
    void clickRole(int hero);
    // A random role name: a first part and a second part, nothing between.
    std::string getName() const;
    // Sends the role creation with `name` and the chosen hero (the enter button's action).
    void createRole(const std::string& name);

    void onEnter() override;
    void onExit() override;

    int chosenHero() const { return chosen_; }
    const engine::TextFieldPtr& nameField() const { return nameField_; }
    const engine::SpritePtr& figure() const { return figure_; }
    const engine::SpritePtr& headFrame(int hero) const { return frames_[size_t(hero - 1)]; }
    const engine::ButtonPtr& headButton(int hero) const { return heads_[size_t(hero - 1)]; }

private:
    void showFigure();

    ScreenContext context_;
    std::shared_ptr<NameData> names_;
    int chosen_ = 1;
    std::array<engine::ButtonPtr, kHeroes> heads_{};
    std::array<engine::SpritePtr, kHeroes> frames_{};
    engine::SpritePtr figure_;
    engine::TextFieldPtr nameField_;
};
