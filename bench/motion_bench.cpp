// Motion per cycle: the play loop's before-kick-off cycle (reset, stance
// through the leg solution) and one walking cycle (gait and walking
// controller), on a body as the server reported it.
#include <benchmark/benchmark.h>

#include "behavior/agentstrategy.h"
#include "bench/fixtures.h"
#include "perception/parsemessage.h"
#include "worldmodel/worldmodel.h"

namespace {
// The parser and world model after one recorded message of a standing robot
// (the stand recording comes first);
// false, and the benchmark skipped, when the recording cannot be read.
bool SenseStandingBody(benchmark::State& state) {
    const std::vector<std::string>* messages = AllFixtureMessages(state);
    if (!messages) return false;
    messageParser.ParseMsg(messages->at(20));
    wm.UpdateWorldModel();
    return true;
}

void BM_ThinkBeforeKickOff(benchmark::State& state) {
    if (!SenseStandingBody(state)) return;
    wm.gameMode = PM_BEFORE_KICK_OFF;
    behavior = SoccerbotBehavior();
    behavior.Think();  // the one cycle that beams
    for (auto _ : state) benchmark::DoNotOptimize(behavior.Think());
}
BENCHMARK(BM_ThinkBeforeKickOff);

void BM_VekWalk(benchmark::State& state) {
    if (!SenseStandingBody(state)) return;
    behavior = SoccerbotBehavior();
    behavior.walkDirection = WALK_FORWARD;
    behavior.speedStrategy = SPEED_UP;
    behavior.turnAngle = 12;
    behavior.horizonMoveDirection = SIDE_STEP_LEFT;
    for (auto _ : state) benchmark::DoNotOptimize(behavior.VekWalk());
}
BENCHMARK(BM_VekWalk);
}  // namespace
