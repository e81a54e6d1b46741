/*
 * Passes settings through to the user-defaults store, except the password, which is encrypted on
 * the way in and decrypted on the way out. The key sits in a file beside the store, or in memory
 * when the store has no file. Writing creates a key when none can be read; reading never does. A
 * password that cannot be opened reads as empty, so callers get no error.
 */
#include "manager/LocalDataManager.h"

#include <array>
#include <fstream>
#include <iterator>
#include <sodium.h>
#include <sys/stat.h>
#include <vector>

#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "tools/LuaTool.h"

namespace {

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Marks a sealed value, so that a value of any other form is known not to be one.
constexpr std::string_view kSealedPrefix = "s1:";

bool sodiumReady() {
    // `sodium_init` returns 1 when the library was already set up, so only a negative result is a
    // failure.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The key of a store kept in memory only lives as long as the process.
std::optional<Key>& memoryKey() {
    static std::optional<Key> key;
    return key;
}

// Wipes a key copy when it goes out of scope.
struct KeyGuard {
    Key& key;
    ~KeyGuard() { sodium_memzero(key.data(), key.size()); }
};

// Returns a copy of the key, or nothing when the file is missing or has the wrong length. Neither
// case creates a key; that is left to `readOrCreateKey`.
std::optional<Key> readKey() {
    auto path = LocalDataManager::keyFile();
    if (path.empty()) return memoryKey();
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() != crypto_secretbox_KEYBYTES) {
        engine::log("settings: the password key file is damaged; the saved password is lost");
        sodium_memzero(bytes.data(), bytes.size());
        return std::nullopt;
    }
    struct stat st {};
    // The mask picks the group and other bits: mode 0644 leaves 044 and is narrowed, while 0600
    // leaves 0 and passes.
    if (::stat(path.c_str(), &st) == 0 && (st.st_mode & 077) != 0) {
        // Someone widened it; take it back to the owner.
        ::chmod(path.c_str(), 0600);
        engine::log("settings: the password key file was readable by others; made private again");
    }
    Key key{};
    std::copy(bytes.begin(), bytes.end(), key.begin());
    sodium_memzero(bytes.data(), bytes.size());
    return key;
}

// A missing or damaged key file is replaced by a new random key. Anything sealed with the earlier
// key can then no longer be opened.
std::optional<Key> readOrCreateKey() {
    if (auto key = readKey()) return key;
    Key key{};
    randombytes_buf(key.data(), key.size());
    auto path = LocalDataManager::keyFile();
    if (path.empty()) {
        memoryKey() = key;
        return key;
    }
    std::string bytes(reinterpret_cast<const char*>(key.data()), key.size());
    bool written = engine::UserDefault::writeFileAtomically(path, bytes, /*ownerOnly*/ true);
    sodium_memzero(bytes.data(), bytes.size());
    if (!written) {
        engine::log("settings: could not write the password key file; the password is not saved");
        sodium_memzero(key.data(), key.size());
        return std::nullopt;
    }
    return key;
}

std::optional<std::string> sealText(const std::string& plain) {
    if (!sodiumReady()) return std::nullopt;
    auto key = readOrCreateKey();
    if (!key) return std::nullopt;
    // Wipes only this function's copy; a key held in memory stays usable for later calls.
    KeyGuard guard{*key};
    // Layout is nonce, then authentication tag, then ciphertext as long as the text. A
    // three-letter password takes 24 + 16 + 3 = 43 bytes, which become 60 base64 characters after
    // the prefix.
    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
    unsigned char* nonce = box.data();
    // Each sealing needs a new nonce, since repeating one under the same key would expose how the
    // texts relate. It is not secret and travels in front of the box, where `openSealed` finds it.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.data()),
                          plain.size(), nonce, key->data());
    std::string text(sodium_base64_encoded_len(box.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), box.data(), box.size(), sodium_base64_VARIANT_ORIGINAL);
    text.resize(text.size() - 1);  // the encoder's closing NUL
    return std::string(kSealedPrefix) + text;
}

std::string openSealed(const std::string& stored) {
    if (stored.empty()) return {};
    if (stored.compare(0, kSealedPrefix.size(), kSealedPrefix) != 0 || !sodiumReady()) {
        engine::logOnce("settings.unsealed", "settings: the saved password is not in sealed form; it reads as empty");
        return {};
    }
    std::string_view encoded = std::string_view(stored).substr(kSealedPrefix.size());
    // Base64 decodes to fewer bytes than it has characters, so the encoded length is always room
    // enough.
    std::vector<unsigned char> box(encoded.size());
    size_t length = 0;
    if (sodium_base642bin(box.data(), box.size(), encoded.data(), encoded.size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        length < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
        engine::log("settings: the saved password is damaged; it reads as empty");
        return {};
    }
    // Only reads: a newly made key could not open a box sealed earlier.
    auto key = readKey();
    if (!key) return {};
    KeyGuard guard{*key};
    std::string plain(length - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    // The tag is checked before any text is released, so a different key or a single changed byte
    // fails here instead of yielding garbage.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), box.data() + crypto_secretbox_NONCEBYTES,
                                   length - crypto_secretbox_NONCEBYTES, box.data(), key->data()) != 0) {
        engine::log("settings: the saved password does not open with this install's key; it reads as empty");
        return {};
    }
    return plain;
}

bool isPasswordKey(const std::string& key) { return key == LocalDataManager::kUserPassword; }

}  // namespace

std::filesystem::path LocalDataManager::keyFile() {
    const auto& store = engine::UserDefault::instance().file();
    if (store.empty()) return {};
    // Appends to the whole file name instead of replacing its extension: `a.xml` gives
    // `a.xml.key`.
    auto path = store;
    path += ".key";
    return path;
}

std::string LocalDataManager::getStringForKey(const std::string& key, const std::string& fallback) const {
    auto& store = engine::UserDefault::instance();
    if (!isPasswordKey(key)) return store.getStringForKey(key, fallback);
    // The fallback serves only a password that was never stored; one that is stored but cannot be
    // opened gives an empty string.
    if (!store.hasKey(key)) return fallback;
    return openSealed(store.getStringForKey(key));
}

std::optional<std::string> LocalDataManager::setStringForKey(const std::string& key, std::optional<std::string> value) {
    // No value means no write: what is stored under the key stays as it was.
    if (!value) return std::nullopt;
    auto& store = engine::UserDefault::instance();
    if (!isPasswordKey(key)) {
        store.setStringForKey(key, *value);
        return value;
    }
    if (auto sealed = sealText(*value)) store.setStringForKey(key, *sealed);
    else if (store.hasKey(key)) store.deleteValueForKey(key);  // never leave an older password behind
    return value;
}

int LocalDataManager::getIntegerForKey(const std::string& key, int fallback) const {
    return engine::UserDefault::instance().getIntegerForKey(key, fallback);
}

std::optional<int> LocalDataManager::setIntegerForKey(const std::string& key, std::optional<int> value) {
    if (value) engine::UserDefault::instance().setIntegerForKey(key, *value);
    return value;
}

bool LocalDataManager::getBoolForKey(const std::string& key, bool fallback) const {
    return engine::UserDefault::instance().getBoolForKey(key, fallback);
}

std::optional<bool> LocalDataManager::setBoolForKey(const std::string& key, std::optional<bool> value) {
    if (value) engine::UserDefault::instance().setBoolForKey(key, *value);
    return value;
}

engine::Value LocalDataManager::getTableForKey(const std::string& key, const std::string& defaultText) const {
    std::string stored = getStringForKey(key);
    // Stored text that is empty or does not parse gives way to the default text, and a default
    // that does not parse gives way to an empty map, so the caller always gets a value.
    if (!stored.empty()) {
        if (auto record = LuaTool::stringToTable(stored)) return *record;
    }
    if (auto record = LuaTool::stringToTable(defaultText)) return *record;
    return engine::Value(engine::Value::Map{});
}
