// Non-blocking HTTP(S) POST over libcurl's multi interface, driven by its owner's
// per-frame poll. The native module posts the login and registration forms with it;
// completion callbacks run inside poll() on the caller's thread. Request bodies are
// never logged (they carry passwords and tokens), and redirects are not followed, so a
// body only ever reaches the address it was meant for.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace kz {

class HttpPoster {
public:
    struct Result {
        long httpStatus = 0;  // 0 when no answer came
        std::string body;
        std::string error;    // empty on a transport success (whatever the HTTP status)
    };
    using Done = std::function<void(const Result&)>;

    HttpPoster();
    ~HttpPoster();
    HttpPoster(const HttpPoster&) = delete;
    HttpPoster& operator=(const HttpPoster&) = delete;

    // Starts a JSON POST; returns a handle for cancel(), or 0 when it could not start
    // (then `done` has not run and will not).
    uint64_t post(const std::string& url, const std::string& jsonBody, Done done, long timeoutMs = 10000);
    // Drops a transfer; its callback never runs.
    void cancel(uint64_t handle);
    void cancelAll();
    // Moves transfers on and runs the callbacks of finished ones; true if any finished.
    bool poll();
    bool busy() const { return !transfers_.empty(); }

private:
    struct Transfer;
    void* multi_ = nullptr;
    uint64_t nextHandle_ = 1;
    std::map<uint64_t, std::unique_ptr<Transfer>> transfers_;
};

}  // namespace kz
