// The guild home of a player in no guild: the stored guild list in two views (by
// experience, by free places) with a search by exact name, applying to a guild or
// joining it at once, and founding a guild. The views sort the stored list itself; each
// entry keeps the position it arrived at in `gonghuiindex`, and that is what every
// message sends. Holes left by a dissolution are never drawn.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commonData/Records.h"
#include "engine/Scene.h"
#include "engine/ui/ListView.h"
#include "engine/ui/TextField.h"
#include "manager/ScreenContext.h"

class UnionMainLayer : public engine::Layer {
public:
    enum class View { Ranking, Recommended, Create };

    static std::shared_ptr<UnionMainLayer> create(const ScreenContext& context = ScreenContext::game());
    bool init();

    void showView(View view);
    // The search button of a list view: the entries named exactly by the field's text.
    void search();
    // The join button of the row of that guild index.
    void join(int64_t guildIndex);
    // The create button of the creation view.
    void createUnion();

    // The stable in-place sort of a view, highest key first.
    static void sortFor(View view, std::vector<UnionSummary>& list);

    // For tests and the scripted runner.
    View view() const { return view_; }
    const std::vector<int64_t>& shenqingbiao() const { return shenqingbiao_; }
    const engine::ListViewPtr& list() const { return list_; }
    const std::shared_ptr<engine::TextField>& field() const { return field_; }
    // The guild indexes of the rows drawn, in order.
    std::vector<int64_t> shownIndexes() const { return shown_; }

private:
    void drawList();
    engine::NodePtr makeRow(const UnionSummary& u);
    std::map<int64_t, bool>& marks();

    ScreenContext context_;
    View view_ = View::Ranking;
    std::vector<int64_t> shenqingbiao_;
    engine::NodePtr panel_;
    // The title bar's lower edge: the frame's top edge stays under it.
    float titleBarBottom_ = 1065;
    engine::ListViewPtr list_;
    std::shared_ptr<engine::TextField> field_;
    // The search result (guild indexes) the list shows, none for the whole list.
    std::optional<std::vector<int64_t>> result_;
    std::vector<int64_t> shown_;
};
