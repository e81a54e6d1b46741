// The shared guild list, kept typed between messages as the players are. It is read from
// its stored row once, when the server starts, and handed to every guild message as it
// stands; a message that changes a guild marks the list, and the turn's commit writes it
// back into the same row in the shape it was read in. The store reads it again from the
// row after a failed commit (which puts the row back as the disk holds it), so what the
// guild messages see is never ahead of what is saved. A guild is named by its place in
// the list, counted from 1: guilds are appended, and a dissolved one leaves a hole so no
// later guild moves. An entry the checked reader refused is no guild to the messages and
// is written back exactly as it was stored.
#pragma once

#include "server/SocialDocs.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace herogrid::server {

class Store;

class GuildList {
public:
    // The name of the shared row the list is kept in.
    static constexpr const char* kRow = "unions";

    // Keeps the list for `store` from now until destroyed.
    explicit GuildList(Store& store);
    ~GuildList();
    GuildList(const GuildList&) = delete;
    GuildList& operator=(const GuildList&) = delete;

    const std::vector<GuildPlace>& places() const { return places_; }
    int64_t size() const { return int64_t(places_.size()); }
    // The guild at a place counted from 1; nullptr outside the list or on a hole.
    StoredGuild* at(int64_t index);
    // The place of the guild with this id, 0 when there is none.
    int64_t indexOf(int64_t unionId) const;
    bool nameTaken(const std::string& name) const;
    // Appends a guild; its place.
    int64_t add(StoredGuild guild);
    // The guild at `index` gives its place up to a hole.
    void dissolve(int64_t index);
    // A guild of the list changed: the list is written back with the turn's commit.
    void changed();

private:
    void take(const Value& doc);
    void index();

    Store& store_;
    std::vector<GuildPlace> places_;
    // Guild id -> its first place, from 0.
    std::unordered_map<int64_t, size_t> byId_;
};

}  // namespace herogrid::server
