// One opened mail, as a panel over the mail list: title, salutation with the player's
// role name, body, sender and date; the attachment band (gold, diamonds, prestige and
// an item strip) with its take button; a delete button for a mail without attachment;
// and, for an arena mail addressed "尊敬的", a revenge button that asks the center server
// for the attacker's line-up and starts an arena battle against it. The panel reaches
// the mail list only through the list's two events, so it works (and closes) the same
// whether or not the list is still open; it registers no event of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "ui/mail/MailRecord.h"
#include "manager/ScreenContext.h"

class MailMsgLayer : public engine::Layer {
public:
    // The item strip and the share of its width that one cell takes.
    static constexpr float kStripWidth = 500;
    static constexpr float kStripHeight = 88;
    static constexpr int kCellsInView = 6;
    static constexpr float kCellScale = 0.7f;
    // The text keys of what the revenge button shows when the player has no arena
    // challenge left, and when the server's answer carries no opponent to fight.
    static constexpr const char* kNoChallengesLeft = "mail_no_challenges_left";
    static constexpr const char* kNoOpponent = "mail_no_opponent";

    static std::shared_ptr<MailMsgLayer> create(MailRecord mail, const ScreenContext& context = ScreenContext::game());
    bool init(MailRecord mail);

    // The attachment band and its item strip.
    void mailfujian();
    // Take: asks for the attachment; the reply closes the panel and drops the mail from
    // the list.
    void lingqufujian();
    // Revenge: with challenges left, asks for the attacker's line-up; the reply sets up
    // the arena battle and opens it.
    void fuchou();
    // Delete: has the list delete the mail and closes at once.
    void deleteMail();
    void close();

    const MailRecord& mail() const { return mail_; }
    // "take", "revenge", "delete", "close" (bottom band) and "corner"; null when the
    // mail's case has no such button.
    engine::ButtonPtr button(const std::string& name) const;
    // The item strip; null without an attachment.
    const engine::ListViewPtr& itemStrip() const { return strip_; }

private:
    ScreenContext context_;
    void build();
    engine::ButtonPtr addButton(const std::string& name, const std::string& image, float x, void (MailMsgLayer::*action)());

    MailRecord mail_;
    engine::ListViewPtr strip_;
};
