/*
 * Holds the guilds in a vector of places with a hash index from guild id to place. The store
 * drives reading and writing through two callbacks set up in the constructor. Adding or dissolving
 * does not mark the row, so the caller must also call changed.
 */
#include "server/GuildList.h"

#include "server/Store.h"

namespace herogrid::server {

GuildList::GuildList(Store& store) : store_(store) {
    store_.keepTyped(kRow, {[this](const Value& doc) { take(doc); }, [this] { return guildListDocument(places_); }});
}

// The callbacks capture this object, so they are withdrawn before it goes.
GuildList::~GuildList() { store_.keepTyped(kRow, {}); }

void GuildList::take(const Value& doc) {
    places_ = readGuildList(doc);
    index();
}

void GuildList::index() {
    byId_.clear();
    // With duplicate ids the first place stays indexed.
    for (size_t i = 0; i < places_.size(); ++i)
        if (!places_[i].isHole()) byId_.try_emplace(places_[i].guild.mUnionID, i);
}

StoredGuild* GuildList::at(int64_t index) {
    if (index < 1 || index > size()) return nullptr;
    GuildPlace& place = places_[size_t(index - 1)];
    return place.isHole() ? nullptr : &place.guild;
}

int64_t GuildList::indexOf(int64_t unionId) const {
    auto it = byId_.find(unionId);
    return it == byId_.end() ? 0 : int64_t(it->second + 1);
}

bool GuildList::nameTaken(const std::string& name) const {
    for (const auto& place : places_)
        if (!place.isHole() && place.guild.mUnionName == name) return true;
    return false;
}

int64_t GuildList::add(StoredGuild guild) {
    // Runs before the append, while the size is still the new place's index and the guild has not
    // been moved from.
    byId_.try_emplace(guild.mUnionID, places_.size());
    places_.push_back({.guild = std::move(guild)});
    return size();
}

void GuildList::dissolve(int64_t index) {
    if (index < 1 || index > size()) return;
    places_[size_t(index - 1)] = GuildPlace{};
    // Another place may hold the same id (a list put together by hand): it is found now.
    this->index();
}

void GuildList::changed() { store_.markKept(kRow); }

}  // namespace herogrid::server
