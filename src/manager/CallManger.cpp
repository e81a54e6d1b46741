/*
 * Keeps one entry per name in a map. Registering always stores a fresh entry instead of changing
 * the old one, so a handler that replaces its own name while running is not altered under itself.
 * Entries whose owner has gone are dropped lazily, when `isRegister` or `applyFn` next comes
 * across them.
 */
#include "manager/CallManger.h"

void CallManger::registerFn(const NameKey& name, Handler handler) {
    auto entry = std::make_shared<Entry>();
    entry->handler = std::move(handler);
    table_[name.text()] = std::move(entry);
}

void CallManger::registerFn(const NameKey& name, std::weak_ptr<void> owner, Handler handler) {
    auto entry = std::make_shared<Entry>();
    entry->handler = std::move(handler);
    entry->owner = std::move(owner);
    entry->owned = true;
    table_[name.text()] = std::move(entry);
}

bool CallManger::isRegister(const NameKey& name) {
    auto it = table_.find(name.text());
    if (it == table_.end()) return false;
    if (it->second->alive()) return true;
    table_.erase(it);
    return false;
}

void CallManger::applyFn(const NameKey& name, const Args& args) {
    auto it = table_.find(name.text());
    if (it == table_.end()) return;
    std::shared_ptr<Entry> entry = it->second;
    if (entry->owned) {
        // Holding the owner for the call keeps it alive even if the handler closes it.
        std::shared_ptr<void> owner = entry->owner.lock();
        if (!owner) {
            table_.erase(it);
            return;
        }
        if (entry->handler) entry->handler(args);
        return;
    }
    if (entry->handler) entry->handler(args);
}

void CallManger::unRegisterFn(const NameKey& name) {
    auto it = table_.find(name.text());
    if (it != table_.end()) table_.erase(it);
}

void CallManger::unRegisterFn(const NameKey& name, const std::weak_ptr<void>& owner) {
    auto it = table_.find(name.text());
    if (it == table_.end() || !it->second->owned) return;
    const std::weak_ptr<void>& mine = it->second->owner;
    // Neither ordering before the other means both handles share one control block. This still
    // works after the owner has expired, when `lock` would give only null. Entries registered
    // without an owner never get this far.
    if (!mine.owner_before(owner) && !owner.owner_before(mine)) table_.erase(it);
}
