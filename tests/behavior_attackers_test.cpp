// The attackers: what the vanguard tells the team, the supporters' empty
// messages, their distance bands, and the goal-post side-step rule.
#include <gtest/gtest.h>

#include <string>

#include "behavior/agentstrategy.h"
#include "behavior/tactics.h"
#include "effectors/teamtalk.h"
#include "support/behavior_scene.h"

namespace {

// Cuts the reply at its last "(say " and returns everything from there to the end, so anything
// that followed the message would show up in a comparison. A reply without a say gives an empty
// string, which is not the same as the empty message "(say )".
std::string SayOf(const std::string& reply) {
    const std::size_t at = reply.rfind("(say ");
    return at == std::string::npos ? "" : reply.substr(at);
}

TEST(BehaviorAttackers, RoleCodes) {
    struct Case {
        Role role;
        TTeamIndex side;
        ReportCondition condition;
        const char* code;
    };
    const Case cases[] = {
        {ROLE_VANGUARD, TI_LEFT, REPORT_PLAYING, "ILV"},
        {ROLE_VANGUARD, TI_RIGHT, REPORT_DOWN, "IRVD"},
        {ROLE_VANGUARD, TI_RIGHT, REPORT_BALL_LOST, "IRVLB"},
        {ROLE_VICE_VANGUARD_1, TI_LEFT, REPORT_PLAYING, "RLV1"},
        {ROLE_VICE_VANGUARD_1, TI_RIGHT, REPORT_DOWN, "RRV1D"},
        {ROLE_VICE_VANGUARD_2, TI_LEFT, REPORT_DOWN, "RLV2D"},
        {ROLE_VICE_VANGUARD_2, TI_RIGHT, REPORT_PLAYING, "RRV2"},
        {ROLE_LINEBACKER, TI_LEFT, REPORT_DOWN, "RLLBD"},
        {ROLE_LINEBACKER, TI_RIGHT, REPORT_PLAYING, "RRLB"},
        {ROLE_VANGUARD, TI_NONE, REPORT_PLAYING, ""},
        {ROLE_GOALIE, TI_LEFT, REPORT_PLAYING, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoleCode(c.role, c.side, c.condition), c.code) << "role " << c.role << " side " << c.side;
    }
    // The number goes in without padding, so player 7 gives sk7 and player 10 gives sk10 in front
    // of the code.
    EXPECT_EQ(ComposeReport(7, "ILV"), "sk7ILV");
    EXPECT_EQ(ComposeReport(10, "IRVD"), "sk10IRVD");
    EXPECT_EQ(wm.GetEncapsulatedWords("RLV1"), "");
}

TEST(BehaviorAttackers, VanguardReports) {
    struct Case {
        int number;
        TTeamIndex side;
        bool falling;
        bool ballSeen;
        float ballDistance, ballAngle;
        const char* say;
    };
    // A lost ball outranks a fall: player 5 falling with the ball unseen reports ILVLB, and ILVD
    // only when it sees the ball. At 2 m a bearing of 90 degrees does not yet count as behind.
    // Without a side there is no code, and then the number is left out too.
    const Case cases[] = {
        {7, TI_LEFT, false, true, 2, 10, "(say sk7ILV)"},
        {7, TI_RIGHT, false, true, 2, 10, "(say sk7IRV)"},
        {9, TI_LEFT, false, false, 2, 10, "(say sk9ILVLB)"},
        {5, TI_LEFT, true, true, 2, 10, "(say sk5ILVD)"},
        {5, TI_LEFT, true, false, 2, 10, "(say sk5ILVLB)"},
        {5, TI_RIGHT, true, true, 2, 10, "(say sk5IRVD)"},
        {10, TI_RIGHT, false, false, 2, 10, "(say sk10IRVLB)"},
        // Ball behind it: lost unless it is within half a metre.
        {7, TI_LEFT, false, true, 0.6f, 180, "(say sk7ILVLB)"},
        {7, TI_LEFT, false, true, 0.5f, 180, "(say sk7ILV)"},
        {7, TI_LEFT, false, true, 0.4f, -120, "(say sk7ILV)"},
        {7, TI_LEFT, false, true, 2, 90, "(say sk7ILV)"},
        {7, TI_NONE, false, true, 2, 10, "(say )"},
    };
    for (const Case& c : cases) {
        // The loop sets isFalling for some rows and does not clear it itself, so later rows rely
        // on a new scene for a robot on its feet.
        BehaviorScene scene(c.number, c.side);
        scene.Ball(c.ballSeen, c.ballDistance, c.ballAngle);
        // Both roles are set alike, so this is not a cycle in which the role has just changed.
        behavior.myRole = behavior.lastRole = ROLE_VANGUARD;
        if (c.falling) {
            behavior.isFalling = true;
            wm.gyrAverage = Vector3(200, 0, 0);  // still moving: not lying yet
        }
        const std::string reply = behavior.VanguardStrategy();
        EXPECT_EQ(SayOf(reply), c.say) << "player " << c.number;
        // The say comes last, after the joint commands.
        EXPECT_EQ(reply.size() - SayOf(reply).size(), reply.find("(say "));
        if (c.falling) {
            // Comparing the whole reply shows that a falling robot sends exactly the AllStop
            // commands and the say, with no walking command mixed in.
            EXPECT_EQ(reply, readData.AllStop() + c.say);
        }
    }
}

TEST(BehaviorAttackers, SupportersSayNothing) {
    // Pointers to members let one loop body run the three strategies; with three sides, and
    // standing or falling, that makes 18 scenes.
    std::string (SoccerbotBehavior::*const strategies[])() = {&SoccerbotBehavior::ViceVanguard_1_Strategy,
                                                              &SoccerbotBehavior::ViceVanguard_2_Strategy,
                                                              &SoccerbotBehavior::LinebackerStrategy};
    for (auto strategy : strategies) {
        for (TTeamIndex side : {TI_LEFT, TI_RIGHT, TI_NONE}) {
            for (bool falling : {false, true}) {
                BehaviorScene scene(7, side);
                scene.SeeBall(2, 0);
                if (falling) {
                    behavior.isFalling = true;
                    wm.gyrAverage = Vector3(200, 0, 0);
                }
                const std::string reply = (behavior.*strategy)();
                // The say is still sent with nothing in it, so the reply ends in "(say )" instead
                // of having no say at all.
                EXPECT_EQ(SayOf(reply), "(say )");
                if (falling) {
                    EXPECT_EQ(reply, readData.AllStop() + "(say )");
                }
            }
        }
    }
}

TEST(BehaviorAttackers, GoalPostSideStepRule) {
    struct Case {
        bool leftSeen, rightSeen;
        // Bearings of the first and second post in degrees, positive to the left. A post that is
        // not seen gets 0 here.
        float a1, a2;
        TTeamIndex side;
        HorizonMoveDirection expected;
    };
    const HorizonMoveDirection kept = SIDE_STEP_RIGHT;  // the value before the rule
    // With both posts at -5 and 5 two tests hold at once: the first post right of centre asks for
    // a step left, the second left of centre for a step right. The left team takes the former and
    // the right team the latter. A lone post 15 degrees out on its own side needs no step, while
    // at 5 degrees it does, so the limit lies between those two.
    const Case cases[] = {
        {true, true, 15, -15, TI_LEFT, SIDE_STEP_NONE},  // goal straight ahead
        {true, true, -5, -30, TI_LEFT, SIDE_STEP_LEFT},  // goal to the right
        {true, true, 30, 5, TI_LEFT, SIDE_STEP_RIGHT},   // goal to the left
        {true, true, 5, -15, TI_LEFT, kept},             // none of the tests holds
        {true, true, 30, 5, TI_RIGHT, SIDE_STEP_RIGHT},
        // Which test comes first differs by side.
        {true, true, -5, 5, TI_LEFT, SIDE_STEP_LEFT},
        {true, true, -5, 5, TI_RIGHT, SIDE_STEP_RIGHT},
        {true, false, 15, 0, TI_LEFT, SIDE_STEP_NONE},
        {true, false, 5, 0, TI_LEFT, SIDE_STEP_LEFT},
        {false, true, 0, -15, TI_LEFT, SIDE_STEP_NONE},
        {false, true, 0, -5, TI_LEFT, SIDE_STEP_RIGHT},
        {false, false, 0, 0, TI_LEFT, kept},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GoalPostSideStep(c.leftSeen, c.rightSeen, c.a1, c.a2, c.side, kept), c.expected)
            << c.leftSeen << c.rightSeen << " " << c.a1 << " " << c.a2 << " side " << c.side;
    }
}

// Which post is the first depends on the side: G1R for the left team, G2L for the right. Each row
// shows one post 5 degrees out, as in the lone-post rows of the rule above: the first post gives a
// step left, the second a step right.
TEST(BehaviorAttackers, GoalPostsAreTakenAsTheRobotFacesTheGoal) {
    struct Case {
        TTeamIndex side;
        VisionObject post;
        float theta;
        HorizonMoveDirection expected;
    };
    const Case cases[] = {
        {TI_LEFT, VO_G1R, 5, SIDE_STEP_LEFT},
        {TI_LEFT, VO_G2R, -5, SIDE_STEP_RIGHT},
        {TI_RIGHT, VO_G2L, 5, SIDE_STEP_LEFT},
        {TI_RIGHT, VO_G1L, -5, SIDE_STEP_RIGHT},
    };
    for (const Case& c : cases) {
        BehaviorScene scene(7, c.side);
        scene.See(c.post, 4, c.theta);
        behavior.ApplyGoalPostSideStep();
        EXPECT_EQ(behavior.horizonMoveDirection, c.expected) << "side " << c.side << " post " << c.post;
        // The direction and the sideStepLeft flag are separate fields that have to change
        // together.
        EXPECT_EQ(behavior.sideStepLeft, c.expected == SIDE_STEP_LEFT);
    }
}

struct BandCase {
    // Place in the order of nearness to the ball, 1 being the nearest.
    int rank;
    float distance;
    SpeedStrategy speed;
    WalkDirection direction;
};

// A supporter with the ball straight ahead and nearer teammates so that it
// ranks `rank`; the goal out of view, on a new step.
void SupporterScene(BehaviorScene& scene, int rank, float distance) {
    scene.SeeBall(distance, 0);
    // Two numbers serve the ranks 2 and 3; a higher rank would read past the end of this array.
    const int mates[] = {2, 3};
    // A mate gets the ball's own distance and bearing, so it stands at the ball and is nearer to
    // it than this robot. Rank 3 places two mates, rank 2 one.
    for (int i = 0; i < rank - 1; ++i) scene.SeeTeammate(mates[i], distance, 0);
    scene.NewStep();
}

TEST(BehaviorAttackers, FirstSupporterKeepsItsBand) {
    // The same distance means different things by rank: at 2.4 m the second in rank marks time
    // while the third closes in, and at 2.0 m the second backs off while the third marks time.
    const BandCase cases[] = {
        {2, 2.4f, SLOW_DOWN, WALK_FORWARD},  // inside 2.2 to 2.6: mark time
        {2, 2.0f, SPEED_UP, WALK_BACKWARD},  // too near: back off
        {2, 2.8f, SPEED_UP, WALK_FORWARD},   // too far: close in
        {3, 2.0f, SLOW_DOWN, WALK_FORWARD},  // ranked third: 1.8 to 2.2
        {3, 1.7f, SPEED_UP, WALK_BACKWARD}, {3, 2.4f, SPEED_UP, WALK_FORWARD},
    };
    for (const BandCase& c : cases) {
        BehaviorScene scene;
        SupporterScene(scene, c.rank, c.distance);
        behavior.ViceVanguard_1_Action();
        EXPECT_EQ(behavior.speedStrategy, c.speed) << "rank " << c.rank << " at " << c.distance;
        EXPECT_EQ(behavior.walkDirection, c.direction) << "rank " << c.rank << " at " << c.distance;
        // Closing in goes straight.
        if (c.distance > 2.6f || (c.rank == 3 && c.distance > 2.2f)) {
            // The condition repeats the upper edges of the two bands, so only the rows at 2.8 m
            // and, for rank 3, at 2.4 m get here.
            EXPECT_EQ(behavior.horizonMoveDirection, SIDE_STEP_NONE);
        }
    }
}

// Closer to the ball than its band with an opponent about, a supporter marks
// time rather than walk backwards blind; the baseline and a supporter with
// the opponent farther off back off as before.
TEST(BehaviorAttackers, WithAnOpponentAboutASupporterBelowItsBandMarksTime) {
    // The first supporter holds with the opponent at 2.5 m and backs off with it at 3.5 m, so the
    // limit lies between them. The baseline rows repeat the first two scenes with only the switch
    // changed.
    const struct {
        const char* name;
        bool first;  // the first supporter at 2.0 m, else the second at 0.7 m
        float opponentDistance;
        bool baseline;
        SpeedStrategy speed;
        WalkDirection direction;
    } cases[] = {
        {"first, opponent at 2.5 m", true, 2.5f, false, SLOW_DOWN, WALK_FORWARD},
        {"second, opponent at 1 m", false, 1.0f, false, SLOW_DOWN, WALK_FORWARD},
        {"first, opponent at 3.5 m", true, 3.5f, false, SPEED_UP, WALK_BACKWARD},
        {"first, baseline", true, 2.5f, true, SPEED_UP, WALK_BACKWARD},
        {"second, baseline", false, 1.0f, true, SPEED_UP, WALK_BACKWARD},
    };
    for (const auto& c : cases) {
        BehaviorScene scene;
        behavior.keepOnFeet = !c.baseline;
        // Both distances are below the band of the supporter in question: 2.0 m is under 2.2 for
        // rank 2, and 0.7 m makes the second supporter back off when nobody is about.
        SupporterScene(scene, c.first ? 2 : 3, c.first ? 2.0f : 0.7f);
        PlayerVisionInfo op;
        op.team = "OTHER";
        op.id = 9;
        op.head = BehaviorScene::Reading(c.opponentDistance, -30);
        // The opponent goes straight into the parser's map, and the key has to match the id 9. Its
        // bearing of -30 keeps it off the line to the ball.
        messageParser.opponentVisionMap[VO_OPPONENT_9] = op;
        if (c.first) {
            behavior.ViceVanguard_1_Action();
        } else {
            behavior.ViceVanguard_2_Action();
        }
        EXPECT_EQ(behavior.speedStrategy, c.speed) << c.name;
        EXPECT_EQ(behavior.walkDirection, c.direction) << c.name;
    }
}

TEST(BehaviorAttackers, FirstSupporterSideStepsByTheTurnCueUnlessFacingUpField) {
    BehaviorScene scene;
    // At 2.4 m the supporter is inside its band, so distance asks for no move and the side-step
    // can be seen by itself.
    SupporterScene(scene, 2, 2.4f);
    scene.See(VO_F2R, 8, 30);  // cue: counter-clockwise
    behavior.ViceVanguard_1_Action();
    EXPECT_EQ(behavior.horizonMoveDirection, SIDE_STEP_RIGHT);

    scene.Localize(-2, 0, 5);  // facing along the field, ball ahead
    scene.NewStep();
    behavior.ViceVanguard_1_Action();
    EXPECT_EQ(behavior.horizonMoveDirection, SIDE_STEP_NONE);

    scene.SeeBall(2.0f, 25);  // too near, but a wide turn: no stepping while turning
    scene.NewStep();
    behavior.ViceVanguard_1_Action();
    // The distance rule still sets the direction, but the turn of 25 degrees takes away the
    // SPEED_UP that 2.0 m straight ahead would give.
    EXPECT_EQ(behavior.walkDirection, WALK_BACKWARD);
    EXPECT_EQ(behavior.speedStrategy, SLOW_DOWN);
}

TEST(BehaviorAttackers, SecondSupporterKeepsItsBand) {
    // This band lies nearer the ball than either band of the first supporter: 1.6 m is already too
    // far here, while the first supporter ranked third still backs off at 1.7 m.
    const BandCase cases[] = {
        {3, 1.2f, SLOW_DOWN, WALK_FORWARD},
        {3, 0.7f, SPEED_UP, WALK_BACKWARD},
        {3, 1.6f, SPEED_UP, WALK_FORWARD},
    };
    for (const BandCase& c : cases) {
        BehaviorScene scene;
        SupporterScene(scene, c.rank, c.distance);
        scene.See(VO_F1R, 8, 10);  // flags decide without the goal: step left
        behavior.ViceVanguard_2_Action();
        EXPECT_EQ(behavior.speedStrategy, c.speed) << "at " << c.distance;
        EXPECT_EQ(behavior.walkDirection, c.direction) << "at " << c.distance;
        // The side-step is expected in every row, also when closing in at 1.6 m, where the first
        // supporter would go straight.
        EXPECT_EQ(behavior.horizonMoveDirection, SIDE_STEP_LEFT);
    }
}

TEST(BehaviorAttackers, SupporterThatLosesTheBallSweepsThenTurns) {
    std::string (SoccerbotBehavior::*const actions[])() = {&SoccerbotBehavior::ViceVanguard_1_Action,
                                                           &SoccerbotBehavior::ViceVanguard_2_Action};
    for (auto action : actions) {
        BehaviorScene scene;
        scene.SeeBall(2.4f, -8);
        (behavior.*action)();
        scene.LoseBall(2.4f, -8);
        int sweep = 0;
        // The limit of 300 only stops a search that does not get to turning; the count of 106
        // below would then fail.
        while (!behavior.turnForBall && sweep < 300) {
            // The turn is kept from the last sighting while the head sweeps.
            EXPECT_EQ(behavior.turnAngle, -8);
            (behavior.*action)();
            ++sweep;
        }
        EXPECT_EQ(sweep, 106);  // a full head sweep, then the first turning cycle
        // The turn grows by 10 degrees a cycle towards the side where the ball was last seen, and
        // stops at 30: from -8 to -18, -28, then -30 instead of -38.
        const float widening[] = {-18, -28, -30, -30};
        EXPECT_EQ(behavior.turnAngle, widening[0]);
        for (int i = 1; i < 4; ++i) {
            // Only the third of these cycles is a new step. The turn widens between steps as well,
            // but speed and side-step are checked just on the step.
            scene.NewStep(i == 2);
            (behavior.*action)();
            EXPECT_EQ(behavior.turnAngle, widening[i]);
            if (i == 2) {
                EXPECT_EQ(behavior.speedStrategy, SLOW_DOWN);  // turning on the spot
                EXPECT_EQ(behavior.horizonMoveDirection, SIDE_STEP_NONE);
            }
        }
    }
}

}  // namespace
