// The mail box: a panel over the home screen listing the player's mails (unread with an
// attachment first, then unread without, then read ones, newest first in each group),
// from which a mail is opened, every attachment taken at once, or a mail deleted. The
// panel works on its own copy of the list the center server sent when it was opened: it
// marks mails read, drops deleted and taken ones and rebuilds itself (setting the home
// screen's mail dot from the unread mails), never reloading. While on the scene it
// answers the mail detail's two events, "mail_delmail" and "DelMailForMailTableUpdata";
// what an attachment gives reaches the mirror only as the server's pushes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "ui/mail/MailRecord.h"
#include "manager/ScreenContext.h"

class MailLayer : public engine::Layer {
public:
    // The list of rows and one row's height.
    static constexpr float kListWidth = 570;
    static constexpr float kListHeight = 450;
    static constexpr float kRowHeight = 130;

    static std::shared_ptr<MailLayer> create(std::vector<MailRecord> mails,
                                             const ScreenContext& context = ScreenContext::game());
    bool init(std::vector<MailRecord> mails);

    // Sends the deletion of a mail; its reply drops the mail, shows hint 143 and rebuilds.
    void delmail(int64_t index);
    // Sends the indexes of every listed mail with an attachment; hint 144 when none.
    void GetAllMailItem();
    // Drops a mail whose attachment the detail took, and rebuilds (no hint).
    void DelMailForMailTableUpdata(int64_t index);
    // The unread mails of the array.
    int getnoreadnum() const;
    // Display order: unread with attachment, unread without, read; each newest first,
    // mails sent at the same second by index, highest first.
    static void MailTableSort(std::vector<MailRecord>& mails);

    void onEnter() override;
    void onExit() override;

    // For tests and the scripted runner: the mails in display order, the list, the row of
    // a mail index (null when not listed) and the row's take or delete button.
    const std::vector<MailRecord>& mails() const { return mails_; }
    const engine::ListViewPtr& list() const { return list_; }
    engine::ButtonPtr row(int64_t index) const;
    engine::ButtonPtr rowButton(int64_t index, const std::string& name) const;
    // "close", "corner" (the corner close button) and "takeAll".
    engine::ButtonPtr button(const std::string& name) const;

private:
    ScreenContext context_;
    // Removes every widget and builds the panel again from the array.
    void build();
    void initList();
    engine::NodePtr makeRow(const MailRecord& mail);
    void openMail(int64_t index, bool markRead);
    // Removes the first mail with that index; false when none is listed.
    bool DelMailForMailTable(int64_t index);
    void close();

    std::vector<MailRecord> mails_;
    engine::ListViewPtr list_;
};
