/*
 * Checks how command-line arguments become FieldOptions. ParseFieldOptions fills the options it is
 * given and returns true, or returns false and leaves a reason in the error string. The tests
 * cover the defaults, the mode schedule with the timed body events, and arguments that must be
 * refused.
 */
#include <gtest/gtest.h>

#include "practice/options.h"

TEST(PracticeOptions, DefaultsAndTheSharedOptions) {
    FieldOptions o;
    std::string error;
    ASSERT_TRUE(ParseFieldOptions({}, o, error));
    EXPECT_EQ(o.port, 3100);
    EXPECT_EQ(o.players, 1);
    EXPECT_EQ(o.cycles, 3000);
    EXPECT_FALSE(o.lockstep);
    ASSERT_TRUE(ParseFieldOptions(
        {"--port=0", "--players=3", "--replay=a.txt", "--cycles=5", "--lockstep", "--record=r.tsv", "--report"}, o,
        error))
        << error;
    EXPECT_EQ(o.port, 0);
    EXPECT_EQ(o.players, 3);
    EXPECT_EQ(o.replayFile, "a.txt");
    EXPECT_EQ(o.cycles, 5);
    EXPECT_TRUE(o.lockstep);
    EXPECT_EQ(o.recordFile, "r.tsv");
    EXPECT_TRUE(o.report);
}

TEST(PracticeOptions, ScheduleAndBodyEvents) {
    FieldOptions o;
    std::string error;
    ASSERT_TRUE(ParseFieldOptions({"--modes=BeforeKickOff:10,KickOff_Right:5,PlayOn", "--place=1:3.5,-2,90@40",
                                   "--place=0:-1,0,0", "--knock=0:back@60", "--stand=0@90", "--ball=1.5,-0.5"},
                                  o, error))
        << error;
    ASSERT_EQ(o.modes.size(), 3u);
    EXPECT_EQ(o.modes[1].mode, "KickOff_Right");
    EXPECT_EQ(o.modes[1].cycles, 5);
    // A mode without a count gets a negative length, meaning that it has no end.
    EXPECT_LT(o.modes[2].cycles, 0);
    ASSERT_EQ(o.events.size(), 4u);
    EXPECT_EQ(o.events[0].kind, BodyEvent::Place);
    // Events stay in the order of the arguments, not of their cycles: 40, 1, 60, 90.
    EXPECT_EQ(o.events[0].player, 1);
    EXPECT_EQ(o.events[0].cycle, 40);
    EXPECT_DOUBLE_EQ(o.events[0].x, 3.5);
    EXPECT_DOUBLE_EQ(o.events[0].heading, 90);
    // A place without @ takes effect in cycle 1.
    EXPECT_EQ(o.events[1].cycle, 1);
    EXPECT_EQ(o.events[2].kind, BodyEvent::KnockBack);
    EXPECT_EQ(o.events[2].cycle, 60);
    EXPECT_EQ(o.events[3].kind, BodyEvent::Stand);
    EXPECT_EQ(o.events[3].cycle, 90);
    EXPECT_DOUBLE_EQ(o.ballX, 1.5);
    EXPECT_DOUBLE_EQ(o.ballY, -0.5);
}

TEST(PracticeOptions, RefusesWhatItCannotRead) {
    // Among these are a port above 65535, a mode following one without an end, a knock without its
    // cycle, a cycle 0 where counting starts at 1, and a value given to a plain switch.
    const char* bad[] = {"--port=12ab",      "--port=70000",     "--players=0",
                         "--cycles=-1",      "--replay=",        "--modes=PlayOn,KickOff_Left:5",
                         "--modes=PlayOn:0", "--place=0:1,2",    "--place=x:1,2,3",
                         "--knock=0:side@5", "--knock=0:front",  "--stand=0@0",
                         "--ball=1",         "--noise=-1",       "--bogus",
                         "--lockstep=yes",   "--place=0:nan,0,0"};
    for (const char* arg : bad) {
        // Fresh options and error for each argument, so that no earlier refusal can satisfy the
        // checks.
        FieldOptions o;
        std::string error;
        EXPECT_FALSE(ParseFieldOptions({arg}, o, error)) << arg;
        EXPECT_FALSE(error.empty()) << arg;
    }
}
