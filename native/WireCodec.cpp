/*
 * Turns messages into length-prefixed JSON frames and back. encodeFrame puts a header before
 * encodePayload's text; on the receiving side feed() appends raw bytes to one buffer, and next()
 * cuts at most one frame from it per call and hands the payload to decodePayload. Bytes before
 * start_ are already consumed, so a caller repeats next() after each feed until it answers
 * NeedMore or Oversized.
 */
#include "native/WireCodec.h"

#include <limits>

namespace kz::wire {

std::string encodePayload(int id, const std::vector<engine::Value>& values) {
    engine::Value frame;
    frame.set("id", engine::Value(id));
    frame.set("v", engine::Value(engine::Value::List(values)));
    return frame.toJson(true);
}

std::optional<std::string> encodeFrame(int id, const std::vector<engine::Value>& values) {
    std::string payload = encodePayload(id, values);
    if (payload.size() > kMaxPayloadBytes) return std::nullopt;
    std::string frame;
    frame.reserve(kHeaderBytes + payload.size());
    // The size check above keeps this narrowing lossless. A payload of 300 bytes gives the header
    // bytes 0, 0, 1, 44.
    uint32_t n = uint32_t(payload.size());
    frame.push_back(char((n >> 24) & 0xff));
    frame.push_back(char((n >> 16) & 0xff));
    frame.push_back(char((n >> 8) & 0xff));
    frame.push_back(char(n & 0xff));
    frame += payload;
    return frame;
}

std::optional<Message> decodePayload(std::string_view payload, PayloadError* error, std::string* detail) {
    auto fail = [&](PayloadError kind, const char* why) -> std::optional<Message> {
        if (error) *error = kind;
        if (detail) *detail = why;
        return std::nullopt;
    };
    if (error) *error = PayloadError::None;
    // The parser's own message quotes the offending input, so it is not passed on.
    auto parsed = engine::Value::fromJson(payload, nullptr, true, kMaxDepth);
    if (!parsed) return fail(PayloadError::BadJson, "not JSON or nested too deep");
    if (!parsed->isMap()) return fail(PayloadError::BadShape, "not an object");
    const engine::Value* id = parsed->find("id");
    if (!id || !id->isInteger()) return fail(PayloadError::BadShape, "no integer id");
    int64_t n = id->asInt();
    // Checked while still 64 bits wide, because the cast to int below could otherwise turn a huge
    // id into a different, valid-looking one.
    if (n <= 0 || n > std::numeric_limits<int>::max()) return fail(PayloadError::BadShape, "id out of range");
    const engine::Value* v = parsed->find("v");
    if (!v || !v->isList()) return fail(PayloadError::BadShape, "no value list");
    Message m;
    m.id = int(n);
    m.values = v->asList();
    return m;
}

void FrameDecoder::feed(const char* data, size_t size) {
    if (broken_ || size == 0) return;
    // Compact once the consumed head dominates, so a long-lived link does not grow.
    if (start_ > 0 && start_ >= buffer_.size() / 2) {
        buffer_.erase(0, start_);
        start_ = 0;
    }
    buffer_.append(data, size);
}

FrameDecoder::Status FrameDecoder::next(Message& out, std::string* why) {
    if (broken_) return Status::Oversized;
    if (buffered() < kHeaderBytes) return Status::NeedMore;
    // Read as unsigned, since a plain char of 0x80 or more may be negative and would spoil the
    // sum.
    const auto* p = reinterpret_cast<const unsigned char*>(buffer_.data() + start_);
    size_t n = (size_t(p[0]) << 24) | (size_t(p[1]) << 16) | (size_t(p[2]) << 8) | size_t(p[3]);
    if (n > maxPayload_) {
        // start_ stays put: without a believable length there is no way to find where the next
        // frame begins.
        broken_ = true;
        if (why) *why = "length prefix " + std::to_string(n) + " over the limit of " + std::to_string(maxPayload_);
        return Status::Oversized;
    }
    if (buffered() < kHeaderBytes + n) return Status::NeedMore;
    std::string_view payload(buffer_.data() + start_ + kHeaderBytes, n);
    // Consumed before decoding, so a bad payload is skipped rather than met again on the next
    // call.
    start_ += kHeaderBytes + n;
    PayloadError kind = PayloadError::None;
    std::string detail;
    auto m = decodePayload(payload, &kind, &detail);
    // Must come after decodePayload, because payload is a view into buffer_.
    if (start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    }
    if (!m) {
        if (why) *why = (kind == PayloadError::BadJson ? "bad JSON: " : "bad shape: ") + detail;
        return Status::Dropped;
    }
    out = std::move(*m);
    return Status::Message;
}

void FrameDecoder::reset() {
    buffer_.clear();
    start_ = 0;
    broken_ = false;
}

}  // namespace kz::wire
