// The records the server keeps typed, in the client's own record types: a document saved
// before they were typed loads into them and is saved back in the same shape, and a
// stored record the client's checked reader would drop is dropped here too, alone.

#include "Harness.h"

#include "server/Player.h"

#include <gtest/gtest.h>

namespace {

using engine::Value;
using herogrid::server::Player;
using herogrid::test::LogCapture;

// A player document as the server wrote it while it kept its tasks as plain documents:
// integer keys marked, a counted daily task, a claimable one and an achievement.
constexpr const char* kSavedBefore = R"({"userId": 10001, "hasRole": true,
    "record": {"mRoleName": "安", "mLevel": 3},
    "tasks": {"#1": {"mTaskState": 1, "mProgress": 2}, "#2": {"mTaskState": 2}, "#100": {"mTaskState": 3}}})";

Value document(const char* text) {
    auto doc = Value::fromJson(text, nullptr, true);
    EXPECT_TRUE(doc) << text;
    return doc.value_or(Value());
}

TEST(TypedRecords, TasksSavedAsDocumentsLoadTypedAndSaveInTheSameShape) {
    const Value before = document(kSavedBefore);
    auto p = Player::fromDocument(before);
    ASSERT_TRUE(p);
    ASSERT_EQ(p->tasks.size(), 3u);
    EXPECT_EQ(p->tasks.at(1).mTaskState, TaskRecord::kInProgress);
    EXPECT_EQ(p->tasks.at(1).mProgress, 2);
    EXPECT_EQ(p->tasks.at(2).mTaskState, TaskRecord::kClaimable);
    EXPECT_EQ(p->tasks.at(2).mProgress, std::nullopt);
    EXPECT_EQ(p->tasks.at(100).mTaskState, TaskRecord::kClaimed);
    // Saved again, both ways the store writes it, the tasks read as they were written.
    EXPECT_EQ(p->toDocument()["tasks"], before["tasks"]);
    auto saved = Value::fromJson(p->documentText(), nullptr, true);
    ASSERT_TRUE(saved);
    EXPECT_EQ((*saved)["tasks"], before["tasks"]);
}

TEST(TypedRecords, AStoredTaskTheClientWouldDropIsDroppedAloneWithALogLine) {
    LogCapture log;
    Value doc = document(kSavedBefore);
    doc.map()[Value::Key(std::string("tasks"))] = document(
        R"({"#1": {"mTaskState": 9}, "#2": {"mTaskState": 2}, "#3": {"mTaskState": "two"}, "#4": {}})");
    auto p = Player::fromDocument(doc);
    ASSERT_TRUE(p) << "the player still loads";
    ASSERT_EQ(p->tasks.size(), 1u);
    EXPECT_EQ(p->tasks.at(2).mTaskState, TaskRecord::kClaimable);
    for (const char* dropped : {"task 1 dropped", "task 3 dropped", "task 4 dropped"})
        EXPECT_TRUE(log.contains(dropped)) << dropped << "\n" << log.all();
}

}  // namespace
