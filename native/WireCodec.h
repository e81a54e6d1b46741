// The frame codec of the two server links, shared by the client's native module and
// the local server. A frame is a 4-byte big-endian payload length followed by that many
// bytes of JSON: {"id": <message id>, "v": [<values>...]}. Maps keyed by integers are
// written with "#<n>" keys (a text key that itself starts with '#' gets a second '#'),
// so every engine::Value survives the trip. The codec never throws to its callers and
// never logs payload content: frames may carry tickets.
#pragma once

#include "engine/Value.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kz::wire {

// Largest payload a link accepts or sends. A length prefix above it means the peer is
// broken or hostile: the receiving side closes the link rather than buffer it.
inline constexpr size_t kMaxPayloadBytes = 1u << 20;
inline constexpr size_t kHeaderBytes = 4;
// Nesting deeper than this inside one frame is refused as a bad shape.
inline constexpr int kMaxDepth = 32;

struct Message {
    int id = 0;
    std::vector<engine::Value> values;
    bool operator==(const Message&) const = default;
};

// The JSON payload of a message, without the length prefix.
std::string encodePayload(int id, const std::vector<engine::Value>& values);
// Length prefix plus payload; nothing when the payload would exceed the limit.
std::optional<std::string> encodeFrame(int id, const std::vector<engine::Value>& values);

enum class PayloadError { None, BadJson, BadShape };
// Decodes one payload; on failure says why in `error` (kind) and `detail` (a short
// reason without any of the payload's content).
std::optional<Message> decodePayload(std::string_view payload, PayloadError* error = nullptr,
                                     std::string* detail = nullptr);

// Reassembles frames from a byte stream fed in arbitrary pieces.
class FrameDecoder {
public:
    enum class Status {
        NeedMore,   // no complete frame buffered
        Message,    // `out` holds the next message
        Dropped,    // a complete frame was unusable (bad JSON or shape) and was skipped
        Oversized,  // the next length prefix is over the limit: the stream is unusable
    };

    explicit FrameDecoder(size_t maxPayload = kMaxPayloadBytes) : maxPayload_(maxPayload) {}

    void feed(const char* data, size_t size);
    void feed(std::string_view bytes) { feed(bytes.data(), bytes.size()); }
    // Takes the next frame off the buffer. After Oversized the decoder stays broken
    // (every call says Oversized again) until reset.
    Status next(Message& out, std::string* why = nullptr);
    // Bytes held that do not yet form a whole frame (a truncated tail stays here).
    size_t buffered() const { return buffer_.size() - start_; }
    bool broken() const { return broken_; }
    // Applies to the next length prefix read.
    void setMaxPayload(size_t bytes) { maxPayload_ = bytes; }
    void reset();

private:
    std::string buffer_;
    size_t start_ = 0;
    size_t maxPayload_;
    bool broken_ = false;
};

}  // namespace kz::wire
