// The member side of the player's own guild: the member list for everyone, the applicant
// list for the leader, and one action under the list (leave for a member, manage for the
// leader). Rows open the member card; the leader's management menu opens from here. The
// screen holds the detail it was made with (for the leader test and the applicant tab)
// and hands the detail of the last member list to the member cards, which share it.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "manager/ScreenContext.h"
#include "ui/union/UnionRecords.h"

class GonghuiGongnnegLayer : public engine::Layer {
public:
    static constexpr int kChildZ = 10;

    static std::shared_ptr<GonghuiGongnnegLayer> create(UnionDetail detail,
                                                        const ScreenContext& context = ScreenContext::game());
    bool init(UnionDetail detail);

    // Draws the member tab from that detail (the cards of its rows share it).
    void gonghuicherngyuan(std::shared_ptr<UnionDetail> detail);
    // Draws the applicant tab from the leader's applicant list.
    void gonghuishenqing(const engine::Value::List& args = {});

    // The tab buttons, the row actions and the action under the list.
    void showMembers();
    void showApplicants();
    // Row numbers are 1-based, as the applicant list shows them.
    void accept(size_t row);
    void reject(size_t row);
    void leave();
    void manage();
    void openCard(int64_t userId);

    void onEnter() override;
    void onExit() override;

    // For tests and the scripted runner.
    bool isLeader() const;
    bool showingApplicants() const { return applicantsShown_; }
    const std::shared_ptr<UnionDetail>& detail() const { return detail_; }
    const std::shared_ptr<UnionDetail>& listedDetail() const { return listed_; }
    const engine::ListViewPtr& list() const { return list_; }
    engine::ButtonPtr button(const std::string& name) const;

private:
    void newContent();

    ScreenContext context_;
    std::shared_ptr<UnionDetail> detail_;
    std::shared_ptr<UnionDetail> listed_;
    engine::ButtonPtr membersTab_;
    engine::ButtonPtr applicantsTab_;
    engine::NodePtr content_;
    engine::ListViewPtr list_;
    bool applicantsShown_ = false;
};
