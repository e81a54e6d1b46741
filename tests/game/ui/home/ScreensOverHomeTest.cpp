// The screens opened over the home that lay their dark backdrop over the hero's figure
// (the bag, the skills, the forge, the tasks, the ranking hub), drawn offscreen with the
// build's art in the normal mode: the home's sparkles keep the home drawing, but once
// one of these screens is open and left alone it draws no frame at all, since nothing
// it shows moves.
#include "game/menu/EntryFixture.h"

#include "engine/Director.h"

namespace entrytest {
namespace {

class ScreensOverHomeTest : public EntryTest {
protected:
    ScreensOverHomeTest() : EntryTest(withArt()) {}
    static GameBoot::Options withArt() {
        GameBoot::Options o;
        o.resourceRoot = HEROGRID_BUILD_DIR;
        o.backend = engine::BackendKind::Offscreen;
        return o;
    }
    void SetUp() override {
        enterMainScene();
        auto& d = engine::Director::instance();
        d.setDrawEnabled(true);
        d.setRedrawPolicy(engine::Director::RedrawPolicy::WhenChanged);
    }
    void TearDown() override { engine::Director::instance().setDrawEnabled(false); }
    uint64_t drawnOver(int frames) {
        auto& d = engine::Director::instance();
        uint64_t before = d.framesDrawn();
        boot.step(frames);
        return d.framesDrawn() - before;
    }
};

TEST_F(ScreensOverHomeTest, AStillScreenOverTheHomeDrawsNoFrame) {
    // The home itself is never still: its sparkles turn over a frame every few.
    boot.step(30);
    EXPECT_GT(drawnOver(60), 0u);

    struct Case {
        const char* key;
        int replyId;  // the reply that fills the screen in, if it waits for one
    } cases[] = {
        {"pack", 0}, {"skill", 0}, {"smelt", 0}, {"task", 0}, {"rank", MSG_ID::protoLoadRankingList},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Global::instance().UIManager->openui(c.key);
        if (c.replyId) deliver(c.replyId, {Value(true), Value(4), list({}), Value("")});
        // Opening draws (and may animate for a moment); then nothing moves.
        EXPECT_GT(drawnOver(60), 0u);
        EXPECT_EQ(drawnOver(60), 0u);
        Global::instance().UIManager->openui("home");
        boot.step(30);
    }
}

}  // namespace
}  // namespace entrytest
