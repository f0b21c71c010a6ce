// The world model over perception recorded from a real server: the robots
// were placed at known poses and stood still, and the monitor port gives
// the ground truth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>

#include "perception/parsemessage.h"
#include "tests/support/worldmodel_scene.h"
#include "worldmodel/worldmodel.h"

namespace {

// The placement answers message 4 and shows two messages later; the robot
// settles from the beam height within a few more.
constexpr size_t kSettledFromLine = 10;

double HeadingError(double heading, double truth) {
    double e = std::fmod(heading - truth, 360.0);
    if (e > 180) e -= 360;
    if (e < -180) e += 360;
    return std::fabs(e);
}

struct Errors {
    std::vector<double> position, heading;
    static double Median(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }
    static double Worst(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }
    std::string Summary() const {
        std::ostringstream out;
        out << position.size() << " vision cycles; position error median " << Median(position) << " m, worst "
            << Worst(position) << " m; heading error median " << Median(heading) << " deg, worst " << Worst(heading)
            << " deg";
        return out.str();
    }
};

// Runs parser and world model over a fixture and collects, on every cycle
// with vision after the placement, how far the fix lies from the truth.
Errors Localize(WorldModel& w, const std::string& fixture, double x, double y, double heading) {
    ResetPerception();
    const std::vector<std::string> lines = FixtureLines(fixture);
    EXPECT_GT(lines.size(), 300u) << fixture;
    Errors errors;
    for (size_t i = 0; i < lines.size(); ++i) {
        messageParser.ParseMsg(lines[i]);
        w.UpdateWorldModel();
        if (i + 1 < kSettledFromLine || lines[i].find("(See ") == std::string::npos) continue;
        EXPECT_TRUE(w.CanDoLocalizationDirectly()) << fixture << " line " << i + 1;
        const Vector3 p = w.GetMyCoordinate();
        errors.position.push_back(std::hypot(p.x() - x, p.y() - y));
        float h = 0;
        w.GetMyBodyAngleToXAxis(h);
        errors.heading.push_back(HeadingError(h, heading));
    }
    return errors;
}

struct StandCase {
    const char* fixture;
    TTeamIndex side;
    double x, y, heading;
};

class WorldModelOnRecordedStand : public testing::TestWithParam<StandCase> {};

TEST_P(WorldModelOnRecordedStand, FixStaysAtThePlacement) {
    const StandCase& c = GetParam();
    WorldModel w;
    const Errors e = Localize(w, c.fixture, c.x, c.y, c.heading);
    EXPECT_EQ(w.GetMyTeamIndex(), c.side);
    ASSERT_GT(e.position.size(), 100u);
    std::cout << c.fixture << ": " << e.Summary() << std::endl;
    EXPECT_LT(Errors::Worst(e.position), 0.5) << e.Summary();
    EXPECT_LT(Errors::Worst(e.heading), 10) << e.Summary();
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, WorldModelOnRecordedStand,
    testing::Values(StandCase{"a_stand.recv.txt", TI_LEFT, -3, 0, 0},
                    StandCase{"d_right_kvtn2.recv.txt", TI_RIGHT, -3, 0, 0},
                    StandCase{"c_three_kvtn2.recv.txt", TI_LEFT, -1.2, -0.5, 45},
                    StandCase{"c_three_kvtn3.recv.txt", TI_LEFT, -1.2, 0.5, -45}));

}  // namespace

namespace {

// The robot of b_fall is tipped over backwards by its replies and ends on
// its back; a_stand's robot stands throughout.
TEST(WorldModelOnRecordedFall, FallIsSeenAndItsSide) {
    for (const char* fixture : {"a_stand.recv.txt", "b_fall.recv.txt"}) {
        const bool falls = std::string(fixture) == "b_fall.recv.txt";
        ResetPerception();
        WorldModel w;
        const std::vector<std::string> lines = FixtureLines(fixture);
        size_t firstFalling = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            messageParser.ParseMsg(lines[i]);
            w.UpdateWorldModel();
            const size_t line = i + 1;
            if (line < 40) continue;  // the rings fill over the first cycles
            if (w.IsFallingDown_test() && firstFalling == 0) firstFalling = line;
            if (line < 150) {
                EXPECT_FALSE(w.IsFallingDown_test()) << fixture << " line " << line;
            }
            if (falls && line >= 240) {
                EXPECT_TRUE(w.IsFallDown_test()) << fixture << " line " << line;
                EXPECT_EQ(w.GetMyFallDirection(), FALL_BACKWARD) << fixture << " line " << line;
            }
        }
        if (falls) {
            EXPECT_GE(firstFalling, 160u);
            EXPECT_LE(firstFalling, 230u);
        } else {
            EXPECT_EQ(firstFalling, 0u);
        }
        std::cout << fixture << ": first falling at line " << firstFalling << std::endl;
    }
}

}  // namespace
