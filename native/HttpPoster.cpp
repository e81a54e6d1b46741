/*
 * Runs HTTP POSTs side by side on one curl multi handle without blocking. post() sets up a
 * transfer and files it under a number, poll() moves them all on and hands out results, and
 * cancel() takes one away early. Nothing progresses between polls, so the owner has to keep
 * calling poll() while busy() is true. A transfer leaves the multi handle before it is destroyed,
 * whichever way it ends.
 */
#include "native/HttpPoster.h"

#include <curl/curl.h>

#include <mutex>
#include <vector>

namespace kz {
namespace {

// Answers bigger than this are not a login reply; the transfer is cut short.
constexpr size_t kMaxAnswerBytes = 64 * 1024;

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// Owns what curl only borrows: the header list is not copied by curl, so it is freed after the
// easy handle that uses it.
struct HttpPoster::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string answer;
    Done done;
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

// Appends each piece of the answer to the string given as CURLOPT_WRITEDATA. With 65,000 bytes
// held, a piece of 1,000 would pass the 65,536 limit, so 0 is returned and the result carries an
// error instead of a body.
static size_t collect(char* data, size_t size, size_t count, void* user) {
    auto* answer = static_cast<std::string*>(user);
    size_t n = size * count;
    if (answer->size() + n > kMaxAnswerBytes) return 0;  // makes curl fail the transfer
    answer->append(data, n);
    return n;
}

HttpPoster::HttpPoster() {
    globalInit();
    multi_ = curl_multi_init();
}

HttpPoster::~HttpPoster() {
    // The easy handles must be out of the multi handle before it is cleaned up.
    cancelAll();
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

uint64_t HttpPoster::post(const std::string& url, const std::string& jsonBody, Done done, long timeoutMs) {
    if (!multi_) return 0;
    auto t = std::make_unique<Transfer>();
    t->easy = curl_easy_init();
    if (!t->easy) return 0;
    t->done = std::move(done);
    t->headers = curl_slist_append(nullptr, "Content-Type: application/json");
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    // The size goes first: COPYPOSTFIELDS copies that many bytes at once, so the caller's string
    // may go away after post() returns.
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, long(jsonBody.size()));
    curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, jsonBody.c_str());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &collect);
    // The Transfer sits on the heap, so this address stays valid when its unique_ptr moves into
    // the map.
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t->answer);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    // A login or registration is one exchange: the connection closes with its answer
    // rather than idling on both ends until the server's keep-alive gives up.
    curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) return 0;
    // Counting starts at 1, which leaves 0 free to mean failure.
    uint64_t handle = nextHandle_++;
    transfers_.emplace(handle, std::move(t));
    return handle;
}

void HttpPoster::cancel(uint64_t handle) {
    auto it = transfers_.find(handle);
    if (it == transfers_.end()) return;
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), it->second->easy);
    transfers_.erase(it);
}

void HttpPoster::cancelAll() {
    for (auto& [handle, t] : transfers_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
    transfers_.clear();
}

bool HttpPoster::poll() {
    if (!multi_ || transfers_.empty()) return false;
    auto* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    curl_multi_perform(multi, &running);
    // Collect first, call after: a callback may post or cancel.
    std::vector<std::pair<Done, Result>> finished;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        for (auto it = transfers_.begin(); it != transfers_.end(); ++it) {
            if (it->second->easy != msg->easy_handle) continue;
            Result r;
            // An HTTP error such as 404 still counts as CURLE_OK and comes with its status and
            // body; only a failed transfer fills error.
            if (msg->data.result == CURLE_OK) {
                curl_easy_getinfo(it->second->easy, CURLINFO_RESPONSE_CODE, &r.httpStatus);
                r.body = std::move(it->second->answer);
            } else {
                r.error = curl_easy_strerror(msg->data.result);
            }
            // Removing the handle invalidates msg, so its result is read above.
            curl_multi_remove_handle(multi, it->second->easy);
            finished.emplace_back(std::move(it->second->done), std::move(r));
            transfers_.erase(it);
            break;
        }
    }
    for (auto& [done, result] : finished)
        if (done) done(result);
    return !finished.empty();
}

}  // namespace kz
