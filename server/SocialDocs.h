// The server's typed mails, idle results and guilds written back into the documents the
// store saves and the wire carries. Each record's fields are written by its field list
// (records::encode); what a record keeps beside the list (a mail's attachment, a
// guild's members) is written here under the name the record declares, so the shapes
// stay those the server always saved and sent. Reading them is the records' own
// checked reader's work (commonData/Records.h).
#pragma once

#include "commonData/Records.h"
#include "engine/Value.h"

#include <cstdint>
#include <string>
#include <vector>

namespace herogrid::server {

using engine::Value;

// A mail in its whole form (the box's document, the opened mail's reply) and the short
// form of the mail list.
Value mailDocument(const StoredMail& mail);
Value mailHeadingDocument(const StoredMail& mail);
Value mailBoxDocument(const std::vector<StoredMail>& box);
// The same as JSON text, written straight from the records (what the saved player holds).
void appendMail(std::string& out, const StoredMail& mail);
void appendMailBox(std::string& out, const std::vector<StoredMail>& box);

// A level-up as its triple [hero id, 0, levels gained], and a whole idle or sweep result.
Value levelUpDocument(const HeroLevelUp& up);
Value idleResultDocument(const IdleResult& result);
void appendIdleResult(std::string& out, const IdleResult& result);

// An application as the leader's push carries it: the six values in the order the
// record reads them.
std::vector<Value> applicantValues(const UnionApplicant& a);

// A guild member's mercenary as the guild detail carries it. Its attributes are whole
// numbers, and go out as whole numbers.
Value unionHeroDocument(const UnionHeroEntry& hero);

// The guild detail as its reply carries it: the detail's fields, and its members keyed
// by user id, each with its online flag and, when it lends one, its mercenary.
Value unionMemberDocument(const UnionMember& member);
Value unionDetailDocument(const UnionDetail& detail);

// One place of the shared guild list: a guild, a dissolved guild's hole, or an entry the
// checked reader refused, kept as it was stored (and treated as a hole) so that nothing
// stored is lost and no later guild moves.
struct GuildPlace {
    StoredGuild guild;  // mUnionID 0: no guild here
    Value unread;       // not nil: the entry as stored, which did not read

    bool isHole() const { return guild.mUnionID == 0; }
};

// The shared guild document as places, and back.
std::vector<GuildPlace> readGuildList(const Value& doc);
Value guildListDocument(const std::vector<GuildPlace>& places);

}  // namespace herogrid::server
