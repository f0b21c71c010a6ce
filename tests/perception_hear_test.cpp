// Heard team messages: the vanguard report.
#include <gtest/gtest.h>

#include <string>

#include "perception/parsemessage.h"
#include "tests/support/team_name.h"

namespace {

// Gives ParseMessage one heard text per case and checks the vanguard number and flag it leaves.
// Both are preset on a fresh object, so a text that must be ignored shows by changing neither. A
// report that ends after "IV" sets the number alone, and of two reports in one message the later
// one stands.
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
    // Must be set before parsing: the form with a team name is taken for KVTN and ignored for
    // OTHER.
    TeamNameForTest team("KVTN");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ParseMessage pm;
        // No case reports a 9, so a 9 afterwards means that no number was taken.
        pm.vanguardNumber = 9;
        pm.vanguardDown = c.downBefore;
        pm.ParseMsg(c.text);
        EXPECT_EQ(pm.vanguardNumber, c.number);
        EXPECT_EQ(pm.vanguardDown, c.down);
    }
}

}  // namespace
