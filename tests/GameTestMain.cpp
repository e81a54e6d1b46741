// The main of the test programs that link the game: they start as the game does, with
// every module registered (GameModules.h) before a test looks one up, whether or not the
// test runs start-up itself.
#include <gtest/gtest.h>

#include "GameModules.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    registerGameModules();
    return RUN_ALL_TESTS();
}
