// A particle effect in a game run by the real staged engine with its
// talvek_gl driver, and the message of a refused adoption.
#include <gtest/gtest.h>

#include "tests/support/engine_run.h"

namespace {

TEST(ParticleGameTest, AnEffectIsUpdatedDrawnAndBornAgain) {
    EngineRun engine({"particles"});
    EngineRunResult result = engine.Run({"-game", "particles"}, "20000 close\n");
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_EQ(result.out.find("Script error"), std::string::npos) << result.out;
    const std::vector<std::string> expected = {
        "sparks: 50 at 80,60 births 1",
        "drawn: inside true outside 0",
        "revived: births 2 deaths 1 dead false size 1 same true",
    };
    EXPECT_EQ(engine.LogEntries("particles", "result.log"), expected);
}

TEST(ParticleGameTest, AdoptingItselfReachesTheErrorScreen) {
    EngineRun engine({"particles"});
    EngineRunResult result = engine.Run({"-game", "particles", "-parameters", "cycle"}, kSafetyInput);
    EXPECT_NE(result.out.find("Script error in 'scripts/main.js', line: 16\n\n"
                              "adopt() failed: a particle system cannot become its own descendant"),
              std::string::npos)
        << result.out;
}

}  // namespace
