// The match observer's command line and the trainer commands it makes of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "observer/options.h"

namespace {

// One command line carries a mix of options; the trainer commands it makes are checked by index,
// since they keep the order of their arguments.
TEST(ObserverOptions, ScenesAreSetUpFromTheCommandLine) {
    ObserverOptions o;
    std::string error;
    ASSERT_TRUE(ParseObserverOptions(
        {"--port=4401", "--duration=60", "--wait-players=11", "--kickoff=left", "--json=out.json", "--progress=5",
         "--timeout=900", "--hold=2", "--stand-limit=30", "--place=left:4:-4,0,0",
         "--place=right:1:9.5,0.5,180,0.6@12.5", "--ball=0,0", "--ball=-3,0.2,0.3:5,0,1@+2", "--playmode=PlayOn@+1",
         "--playmode=direct_free_kick_left@+3", "--drop=left:7:-2,-7.5,1@4", "--drop=right:3:1,2"},
        o, error))
        << error;
    EXPECT_EQ(o.port, 4401);
    EXPECT_EQ(o.duration, 60);
    EXPECT_EQ(o.waitPlayers, 11);
    // The side is typed in lower case but kept capitalised, the spelling that KickOffText puts
    // into its command.
    EXPECT_EQ(o.kickoff, "Left");
    EXPECT_EQ(o.jsonFile, "out.json");
    EXPECT_EQ(o.hold, 2);
    EXPECT_EQ(o.standLimit, 30);
    // An assertion, not an expectation: the lines below index up to commands[7], which would read
    // past the end of a shorter list.
    ASSERT_EQ(o.commands.size(), 8u);

    const TrainerCommand& place = o.commands[0];
    EXPECT_EQ(place.kind, TrainerCommand::kPlace);
    EXPECT_EQ(place.when, When::kReady);
    EXPECT_EQ(place.side, Side::kLeft);
    EXPECT_EQ(place.unum, 4);
    EXPECT_EQ(place.x, -4);
    // The three numbers of --place are x, y and facing, so no height was given; a negative z marks
    // that.
    EXPECT_LT(place.z, 0);

    // Here a fourth number gives the height, and @12.5 ties the command to the game time instead
    // of to readiness.
    const TrainerCommand& late = o.commands[1];
    EXPECT_EQ(late.side, Side::kRight);
    EXPECT_EQ(late.facing, 180);
    EXPECT_NEAR(late.z, 0.6, 1e-6);
    EXPECT_EQ(late.when, When::kGameTime);
    EXPECT_EQ(late.at, 12.5);

    // Without a height of its own the ball takes the second argument, 0.042, as its z, and without
    // a velocity the vel part is left out.
    EXPECT_EQ(BallText(o.commands[2], 0.042), "(ball (pos 0.0000 0.0000 0.0420))");
    // The plus sign matters: @+2 counts from readiness, while a plain @4 is a game time.
    EXPECT_EQ(o.commands[3].when, When::kAfterReady);
    EXPECT_EQ(o.commands[3].at, 2);
    EXPECT_EQ(BallText(o.commands[3], 0.042), "(ball (pos -3.0000 0.2000 0.3000) (vel 5.0000 0.0000 1.0000))");
    EXPECT_EQ(PlayModeText(o.commands[4].playMode), "(playMode PlayOn)");
    // A mode of the 0.7 servers only.
    EXPECT_EQ(PlayModeText(o.commands[5].playMode), "(playMode direct_free_kick_left)");

    // A drop keeps the robot's pose: a spot and a torso height, no facing.
    const TrainerCommand& drop = o.commands[6];
    EXPECT_EQ(drop.kind, TrainerCommand::kPlace);
    EXPECT_TRUE(drop.keepPose);
    EXPECT_EQ(drop.unum, 7);
    EXPECT_EQ(drop.x, -2);
    EXPECT_EQ(drop.y, -7.5);
    EXPECT_EQ(drop.z, 1);
    EXPECT_EQ(drop.when, When::kGameTime);
    EXPECT_EQ(drop.at, 4);
    EXPECT_LT(o.commands[7].z, 0);
    EXPECT_FALSE(place.keepPose);
}

TEST(ObserverOptions, BadValuesAreRefusedNamingTheOption) {
    const std::vector<std::string> bad = {
        "--port=0",
        "--port=70000",
        "--duration=-1",
        "--duration=soon",
        "--wait-players=23",
        "--kickoff=Middle",
        "--progress=0",
        "--timeout=",
        "--stand-limit=0",
        "--place=left:4:-4,0",
        "--place=top:4:-4,0,0",
        "--place=left:0:-4,0,0",
        "--place=left:4:-4,0,0,1,2",
        "--place=left:4:a,0,0",
        "--place=left:4:-4,0,0@",
        "--drop=left:4:-4",
        "--drop=left:4:-4,0,1,2",
        "--drop=left:4",
        "--ball=1",
        "--ball=1,2:3",
        "--ball=1,2@-1",
        "--playmode=Kickoff",
        "--json=",
        "--unknown",
        "--help=yes",
    };
    for (const std::string& arg : bad) {
        ObserverOptions o;
        std::string error;
        EXPECT_FALSE(ParseObserverOptions({arg}, o, error)) << arg;
        // For "--port=0" the error must contain "--port". An argument without '=' is looked for
        // whole, because find then gives npos and substr takes everything.
        EXPECT_NE(error.find(arg.substr(0, arg.find('='))), std::string::npos) << arg << ": " << error;
    }
}

TEST(ObserverOptions, TrainerCommandsAreTheServersSyntax) {
    // MoveText takes the height before the facing, the reverse of --place, where the facing comes
    // third.
    EXPECT_EQ(MoveText(Side::kLeft, 4, -90, 0, 0.35, -90),
              "(agent (unum 4) (team Left) (move -90.0000 0.0000 0.3500 -90.0000))");
    EXPECT_EQ(PosText(Side::kRight, 11, 9.5, -1.25, 0.4), "(agent (unum 11) (team Right) (pos 9.5000 -1.2500 0.4000))");
    EXPECT_EQ(KickOffText("Right"), "(kickOff Right)");
}

}  // namespace
