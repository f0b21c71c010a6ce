// The world model over perception recorded from a real server: the robots
// were placed at known poses and stood still, and the monitor port gives
// the ground truth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "perception/parsemessage.h"
#include "tests/support/fixtures.h"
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
    const std::vector<std::string> lines = FixtureMessages(fixture);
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

INSTANTIATE_TEST_SUITE_P(Fixtures, WorldModelOnRecordedStand,
                         testing::Values(StandCase{"a_stand", TI_LEFT, -3, 0, 0},
                                         StandCase{"d_right_kvtn2", TI_RIGHT, -3, 0, 0},
                                         StandCase{"c_three_kvtn2", TI_LEFT, -1.2, -0.5, 45},
                                         StandCase{"c_three_kvtn3", TI_LEFT, -1.2, 0.5, -45}));

}  // namespace

namespace {

// The last monitor row that shows the most robots: ball and torso positions
// by label ("L2" is number 2 of the left team), simulator frame.
struct MonitorTruth {
    Vector3 ball{0, 0, 0};
    std::map<std::string, Vector3> torso;
};

MonitorTruth LastMonitorRow(const std::string& name) {
    MonitorTruth truth;
    std::ifstream in(FixtureFile(name));
    if (!in) ADD_FAILURE() << "cannot read the recorded ground truth " << FixtureFile(name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    for (size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> cols;
        std::istringstream fields(lines[i]);
        for (std::string col; std::getline(fields, col, '\t');) cols.push_back(col);
        if (cols.size() < 10 || cols[9].empty()) continue;
        MonitorTruth row;
        row.ball = Vector3(std::stod(cols[6]), std::stod(cols[7]), std::stod(cols[8]));
        std::istringstream robots(cols[9]);
        for (std::string robot; std::getline(robots, robot, ';');) {
            const size_t colon = robot.find(':');
            double x = 0, y = 0, z = 0;
            char comma = 0;
            std::istringstream(robot.substr(colon + 1)) >> x >> comma >> y >> comma >> z;
            row.torso.insert_or_assign(robot.substr(0, colon), Vector3(x, y, z));
        }
        if (row.torso.size() >= truth.torso.size()) truth = row;
    }
    return truth;
}

double Ground(const Vector3& a, const Vector3& b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

struct ThreeCase {
    const char* fixture;
    int me, mate;
};

class WorldModelOnThreePlayers : public testing::TestWithParam<ThreeCase> {};

TEST_P(WorldModelOnThreePlayers, TracksBallAndTeammate) {
    const ThreeCase& c = GetParam();
    const MonitorTruth truth = LastMonitorRow("c_three.monitor.tsv");
    const Vector3 me = truth.torso.at("L" + std::to_string(c.me));
    const Vector3 mate = truth.torso.at("L" + std::to_string(c.mate));
    const double trueMateToBall = Ground(mate, truth.ball);
    ResetPerception();
    WorldModel w;
    const std::vector<std::string> lines = FixtureMessages(c.fixture);
    int visionCycles = 0, mateCycles = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        messageParser.ParseMsg(lines[i]);
        w.UpdateWorldModel();
        if (i + 1 < kSettledFromLine || lines[i].find("(See ") == std::string::npos) continue;
        ++visionCycles;
        ASSERT_TRUE(w.CanSeeTheBall()) << "line " << i + 1;
        EXPECT_LT(Ground(w.GetBallCoordinate(), truth.ball), 0.2) << "line " << i + 1;
        // Horizontal distance from our head, which stands over our torso.
        EXPECT_NEAR(w.GetMyDistanceToBall(), Ground(me, truth.ball), 0.15) << "line " << i + 1;
        // The other robot joins the server a little later.
        if (!w.CanSeeMyTeammate(c.mate)) continue;
        ++mateCycles;
        w.vanguardUniformNumber = c.mate;
        float mateToBall = 0;
        ASSERT_TRUE(w.GetVanguardToBallDistance(mateToBall));
        EXPECT_NEAR(mateToBall, trueMateToBall, 0.2) << "line " << i + 1;
        // The two stand equally far from the ball, so either may rank first;
        // the rank must agree with the distances it was built from.
        testing::internal::CaptureStdout();
        int index = 0;
        EXPECT_TRUE(w.GetMyDistanceToBallSortedIndex(index));
        const std::string printed = testing::internal::GetCapturedStdout();
        const bool mateCloser = mateToBall < w.GetMyDistanceToBall();
        EXPECT_EQ(index, mateCloser ? 2 : 1) << "line " << i + 1;
        EXPECT_EQ(printed, mateCloser ? "index++\n" : "") << "line " << i + 1;
    }
    EXPECT_GT(visionCycles, 100);
    EXPECT_GT(mateCycles, 100);
    EXPECT_LT(Ground(w.GetTeammateCoordinate(c.mate), mate), 0.25);
    // We also see our own arms as a player of our team; that is no teammate
    // to track.
    EXPECT_EQ(w.GetTeammateCoordinate(c.me).x(), 0);
    EXPECT_EQ(w.GetTeammateCoordinate(c.me).y(), 0);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, WorldModelOnThreePlayers,
                         testing::Values(ThreeCase{"c_three_kvtn2", 2, 3}, ThreeCase{"c_three_kvtn3", 3, 2}));

// The robot of b_fall is tipped over backwards by its replies and ends on
// its back; a_stand's robot stands throughout.
TEST(WorldModelOnRecordedFall, FallIsSeenAndItsSide) {
    for (const char* fixture : {"a_stand", "b_fall"}) {
        const bool falls = std::string(fixture) == "b_fall";
        ResetPerception();
        WorldModel w;
        const std::vector<std::string> lines = FixtureMessages(fixture);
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

namespace {

// e_late_init's player registered only after 100 messages: the game state
// names no side before line 102, so the landmarks cannot be placed yet.
TEST(WorldModelOnRecordedLateInit, NoFixUntilTheSideIsKnown) {
    ResetPerception();
    WorldModel w;
    const std::vector<std::string> lines = FixtureMessages("e_late_init");
    int early = 0, placed = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        messageParser.ParseMsg(lines[i]);
        w.UpdateWorldModel();
        const size_t line = i + 1;
        const bool vision = lines[i].find("(See ") != std::string::npos;
        if (line < 102) {
            EXPECT_FALSE(w.CanDoLocalizationDirectly()) << "line " << line;
            EXPECT_EQ(w.GetMyCoordinate().x(), 0) << "line " << line;
            early += vision;
        } else if (line >= 110 && vision) {
            // Beamed to (-3, 0) in answer to message 101.
            EXPECT_TRUE(w.CanDoLocalizationDirectly()) << "line " << line;
            EXPECT_LT(std::hypot(w.GetMyCoordinate().x() + 3, w.GetMyCoordinate().y()), 0.5) << "line " << line;
            ++placed;
        }
    }
    EXPECT_GT(early, 20);
    EXPECT_GT(placed, 50);
}

}  // namespace
