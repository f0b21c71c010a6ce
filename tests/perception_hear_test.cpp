// Heard team messages: the vanguard report.
#include <gtest/gtest.h>

#include <string>

#include "perception/parsemessage.h"
#include "tests/support/team_name.h"

namespace {

TEST(Hearing, VanguardReports) {
    struct Case {
        const char* text;
        int number;  // vanguardNumber after, starting from 9
        bool down;   // vanguardDown after, starting from the value given
        bool downBefore;
    };
    const Case cases[] = {
        {"(hear 12.3 self sk5IVD)", 5, true, false},
        {"(hear 12.5 -30 sk5IVS)", 5, false, true},
        {"(hear 12.5 -30 sk5IV)", 5, true, true},
        {"(hear 12.3 self sk7ILV)", 9, false, false},
        {"(hear 12.3 45 sk)", 9, true, true},
        {"(hear 12.3 45 skXIVD)", 9, true, false},
        {"(hear 12.3 self sk10IVD)", 9, false, false},
        {"(hear 12.3 self)", 9, false, false},
        {"(hear self 12.3 sk5IVD)", 9, false, false},
        {"(hear 12.3 (x) sk5IVD)", 9, false, false},
        {"(hear 12.3 self sk5IVD)(hear 12.4 20 sk6IVS)", 6, false, false},
        // The newer form names the speaker's team first.
        {"(hear KVTN 12.3 -90.00 sk4IVD)", 4, true, false},
        {"(hear KVTN 12.3 self sk4IVS)", 4, false, true},
        {"(hear OTHER 12.3 -90.00 sk4IVD)", 9, false, false},
        {"(hear KVTN x -90.00 sk4IVD)", 9, false, false},
    };
    TeamNameForTest team("KVTN");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ParseMessage pm;
        pm.vanguardNumber = 9;
        pm.vanguardDown = c.downBefore;
        pm.ParseMsg(c.text);
        EXPECT_EQ(pm.vanguardNumber, c.number);
        EXPECT_EQ(pm.vanguardDown, c.down);
    }
}

TEST(Hearing, BallClaims) {
    struct Case {
        const char* text;
        char side;
        bool read;
        int number;
        float distance;
    };
    const Case cases[] = {
        {"sk7ILV@152", 'L', true, 7, 1.52f},
        {"sk11IRV@40", 'R', true, 11, 0.40f},
        {"sk7ILV@0", 'L', true, 7, 0},
        {"sk7ILV@9999", 'L', true, 7, 99.99f},
        {"sk7IRV@152", 'L', false, 0, 0},  // the other team's vanguard
        {"sk7ILV", 'L', false, 0, 0},      // a report without a claim
        {"sk7ILVD@152", 'L', false, 0, 0},
        {"sk7ILV@", 'L', false, 0, 0},
        {"sk7ILV@15x", 'L', false, 0, 0},
        {"sk7ILV@12345", 'L', false, 0, 0},  // more digits than any claim has
        {"skILV@152", 'L', false, 0, 0},
        {"sk123ILV@152", 'L', false, 0, 0},
        {"sk7ILV@152", '?', false, 0, 0},  // our side not known yet
        {"", 'L', false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int number = 0;
        float distance = 0;
        EXPECT_EQ(ReadBallClaim(c.text, c.side, number, distance), c.read);
        EXPECT_EQ(number, c.number);
        EXPECT_FLOAT_EQ(distance, c.distance);
    }
}

TEST(Hearing, TeammateClaimIsKeptWithTheGameTime) {
    struct Case {
        const char* text;
        int number;  // heardClaim.number after
    };
    const Case cases[] = {
        {"(GS (t 30.00) (pm PlayOn))(hear 30.00 -45 sk10ILV@85)", 10},
        {"(GS (t 30.00) (pm PlayOn))(hear KVTN 30.00 -45 sk10ILV@85)", 10},
        {"(GS (t 30.00) (pm PlayOn))(hear 30.00 self sk10ILV@85)", 0},  // our own words
        {"(GS (t 30.00) (pm PlayOn))(hear 30.00 -45 sk10IRV@85)", 0},
        {"(GS (t 30.00) (pm PlayOn))(hear OTHER 30.00 -45 sk10ILV@85)", 0},
    };
    TeamNameForTest team("KVTN");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ParseMessage pm;
        pm.myTeamIndex = TI_LEFT;
        pm.ParseMsg(c.text);
        EXPECT_EQ(pm.heardClaim.number, c.number);
        if (c.number != 0) {
            EXPECT_FLOAT_EQ(pm.heardClaim.distance, 0.85f);
            EXPECT_FLOAT_EQ(pm.heardClaim.time, 30);
        }
    }
}

}  // namespace
