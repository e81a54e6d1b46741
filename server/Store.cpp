#include "server/Store.h"

#include "engine/Log.h"
#include "engine/UserDefault.h"

#include <chrono>
#include <fstream>
#include <sstream>

namespace herogrid::server {

Store::Store(std::filesystem::path file) : file_(std::move(file)) { load(); }

void Store::load() {
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;
    std::ifstream in(file_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    auto doc = Value::fromJson(text.str(), nullptr, true);
    if (!doc || !doc->isMap()) {
        auto aside = file_;
        aside += ".unreadable-" + std::to_string(std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()));
        std::filesystem::rename(file_, aside, ec);
        engine::log("server: ", file_.string(), " could not be read; kept aside as ", aside.filename().string(),
                    " and started empty");
        return;
    }
    nextUserId_ = std::max<int64_t>(nextUserId_, num(*doc, "nextUserId", nextUserId_));
    for (const auto& [key, a] : (*doc)["accounts"].asMap()) {
        const auto* name = std::get_if<std::string>(&key);
        auto id = a["userId"].toInt();
        if (!name || !id || !a["hash"].isText()) continue;
        accounts_[*name] = Account{*name, a["hash"].asText(), *id};
        nextUserId_ = std::max(nextUserId_, *id + 1);
    }
    for (const auto& doc1 : (*doc)["players"].asList()) {
        auto p = Player::fromDocument(doc1);
        if (p && findAccountById(p->userId)) players_.emplace(p->userId, std::move(*p));
        else engine::log("server: a saved player record was unusable and is left out");
    }
    for (const auto& [name, a] : accounts_)
        if (!players_.count(a.userId)) players_[a.userId].userId = a.userId;
    shared_ = (*doc)["shared"].isMap() ? (*doc)["shared"] : Value(Value::Map{});
}

const Account* Store::findAccount(const std::string& name) const {
    auto it = accounts_.find(name);
    return it == accounts_.end() ? nullptr : &it->second;
}

const Account* Store::findAccountById(int64_t userId) const {
    for (const auto& [name, a] : accounts_)
        if (a.userId == userId) return &a;
    return nullptr;
}

std::optional<int64_t> Store::createAccount(const std::string& name, const std::string& passwordHash) {
    if (accounts_.count(name)) return std::nullopt;
    int64_t id = nextUserId_++;
    accounts_[name] = Account{name, passwordHash, id};
    players_[id].userId = id;
    dirty_ = true;
    return id;
}

Player* Store::player(int64_t userId) {
    auto it = players_.find(userId);
    return it == players_.end() ? nullptr : &it->second;
}

bool Store::roleNameTaken(const std::string& name) const {
    for (const auto& [id, p] : players_)
        if (p.hasRole && p.roleName() == name) return true;
    return false;
}

bool Store::saveIfDirty() {
    if (!dirty_ || file_.empty()) {
        dirty_ = false;
        return true;
    }
    Value doc;
    at(doc, "version") = 1;
    at(doc, "nextUserId") = nextUserId_;
    Value accounts = Value(Value::Map{});
    for (const auto& [name, a] : accounts_) {
        Value e;
        at(e, "userId") = a.userId;
        at(e, "hash") = a.passwordHash;
        at(accounts, name) = std::move(e);
    }
    at(doc, "accounts") = std::move(accounts);
    Value players = Value(Value::List{});
    for (const auto& [id, p] : players_) players.push(p.toDocument());
    at(doc, "players") = std::move(players);
    at(doc, "shared") = shared_;
    // Owner-only: the file holds password hashes.
    if (!engine::UserDefault::writeFileAtomically(file_, doc.toJson(true), true)) {
        engine::log("server: saving ", file_.string(), " failed; will try again");
        return false;
    }
    dirty_ = false;
    return true;
}

}  // namespace herogrid::server
