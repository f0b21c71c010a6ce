// Whatever the walking requests, the measured body or the pose parameters,
// every joint command the motion layer writes is a finite number.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "behavior/agentstrategy.h"
#include "motion/motiontables.h"
#include "motion/readdata.h"
#include "tests/support/motion_support.h"

namespace {
::testing::AssertionResult AllFinite(const std::string& text, size_t expectedCount) {
    // Starts false, so the text counts as malformed unless the parser reports success.
    bool ok = false;
    const auto commands = ParseJointCommands(text, &ok);
    if (!ok) return ::testing::AssertionFailure() << "malformed: " << text;
    // Without the count, an empty or shortened text would pass, since the loop below would find
    // nothing wrong in it.
    if (commands.size() != expectedCount)
        return ::testing::AssertionFailure() << commands.size() << " commands: " << text;
    for (const auto& c : commands)
        if (!std::isfinite(c.number)) return ::testing::AssertionFailure() << c.effector << " " << c.value;
    return ::testing::AssertionSuccess();
}

// One draw in ten each gives infinity, the lowest finite float and a small angle within 6 degrees;
// the other seven lie within 180.
float TurnRequest(std::mt19937& rng) {
    switch (std::uniform_int_distribution<int>(0, 9)(rng)) {
        case 0: return std::numeric_limits<float>::infinity();
        case 1: return -std::numeric_limits<float>::max();
        case 2: return std::uniform_real_distribution<float>(-6, 6)(rng);
        default: return std::uniform_real_distribution<float>(-180, 180)(rng);
    }
}
}  // namespace

TEST(MotionProperty, RandomWalkingRequestsOnlyEverSendFiniteSpeeds) {
    ResetPlayerState();
    // The fixed seed repeats the same sequence, so a failing cycle can be reproduced.
    std::mt19937 rng(20261218);
    std::uniform_real_distribution<float> measured(-200, 200);
    std::uniform_int_distribution<int> pick(0, 99);
    for (int cycle = 0; cycle < 20000; ++cycle) {
        // New requests now and then, as a strategy would make them.
        if (pick(rng) < 20) behavior.walkDirection = pick(rng) < 50 ? WALK_FORWARD : WALK_BACKWARD;
        if (pick(rng) < 30) behavior.speedStrategy = pick(rng) < 60 ? SPEED_UP : SLOW_DOWN;
        if (pick(rng) < 30) behavior.turnAngle = TurnRequest(rng);
        if (pick(rng) < 20) behavior.horizonMoveDirection = static_cast<HorizonMoveDirection>(pick(rng) % 3);
        // About 400 restarts over the run, landing at arbitrary points of the gait.
        if (pick(rng) < 2) behavior.needInitWalk = true;
        behavior.scanHead = pick(rng) < 10;
        // Joints not redrawn keep their last angle, so the body mixes stale readings with sudden
        // jumps.
        for (int j = 0; j < kJointCount; ++j)
            if (pick(rng) < 50) SetMeasuredAngle(static_cast<JointID>(j), measured(rng));
        ASSERT_TRUE(AllFinite(behavior.VekWalk(), 22)) << "cycle " << cycle;
    }
}

TEST(MotionProperty, AnyPoseParametersGiveFiniteKeyFrameCommands) {
    ResetPlayerState();
    std::mt19937 rng(7);
    // Lengths go negative and up to 1 m, four times the leg's full 0.25 m, so unreachable poses
    // are covered.
    std::uniform_real_distribution<float> length(-1, 1), angle(-400, 400), gain(-10, 10);
    std::uniform_int_distribution<int> count(-5, 25);
    for (int i = 0; i < 5000; ++i) {
        Angle target;
        for (float& s : target.slot) s = angle(rng);
        SetMeasuredAngle(static_cast<JointID>(i % kJointCount), angle(rng));
        // C++ leaves the evaluation order of arguments open, so which draw lands in which
        // parameter can differ between compilers.
        ASSERT_TRUE(
            AllFinite(readData.ReadDataA(target, gain(rng), length(rng), length(rng), length(rng), length(rng)), 20));
        // A random count can fall below the cycles already run and miss the end of a segment;
        // setting the flag makes sure fresh errors are captured, starting with the first
        // iteration.
        if (i % 7 == 0) readData.frameFinished = true;
        ASSERT_TRUE(AllFinite(readData.ReadData_Count(target, count(rng)), 20));
    }
}
