// The field's camera against the real server: a robot standing where the
// recorded one stood sees what the recording shows, within its noise.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "perception/sexpreader.h"
#include "practice/field.h"
#include "practice/vision.h"
#include "tests/support/fixtures.h"

namespace {

// Every polar reading of a vision predicate by name; players' parts as
// "TEAM ID PART".
std::map<std::string, Polar> Sightings(const std::string& msg) {
    std::map<std::string, Polar> seen;
    SexpReader reader;
    EXPECT_TRUE(reader.Read(msg));
    auto readPol = [&](const Predicate& p, Predicate::Iterator it, Polar& out) {
        float d, t, f;
        if (!p.FindParameter(it, "pol") || !p.AdvanceValue(it, d) || !p.AdvanceValue(it, t) || !p.AdvanceValue(it, f))
            return false;
        out = Polar{d, t, f};
        return true;
    };
    for (const Predicate& p : reader.Predicates()) {
        if (p.name != "See") continue;
        for (auto element = p.begin(); element != p.end(); ++element) {
            auto inside = element;
            std::string_view name;
            if (!p.DescentList(inside) || !p.GetValue(inside, name)) continue;
            Polar pol{};
            if (name != "P") {
                if (name != "L" && readPol(p, inside, pol)) seen[std::string(name)] = pol;
                continue;
            }
            std::string_view team;
            int id = 0;
            EXPECT_TRUE(p.GetValue(inside, "team", team) && p.GetValue(inside, "id", id));
            for (const char* part : {"head", "rlowerarm", "llowerarm", "rfoot", "lfoot"}) {
                auto at = inside;
                if (p.FindParameter(at, part) && readPol(p, at, pol))
                    seen[std::string(team) + " " + std::to_string(id) + " " + part] = pol;
            }
        }
    }
    return seen;
}

void ExpectSameView(const std::map<std::string, Polar>& ours, const std::map<std::string, Polar>& recorded) {
    for (const auto& [name, real] : recorded) {
        const auto it = ours.find(name);
        ASSERT_NE(it, ours.end()) << name << " is not seen";
        // The recording carries the real server's noise, which swamps the
        // angles of the robot's own arms a few centimetres from the camera.
        const double angles = name.find("lowerarm") != std::string::npos && real.distance < 0.3 ? 3.0 : 0.6;
        EXPECT_NEAR(it->second.distance, real.distance, 0.02 + 0.01 * real.distance) << name;
        EXPECT_NEAR(it->second.theta, real.theta, angles) << name;
        EXPECT_NEAR(it->second.phi, real.phi, angles) << name;
    }
    for (const auto& [name, pol] : ours) EXPECT_TRUE(recorded.count(name)) << name << " is seen too";
}

// Registers and beams robot i, then plays up to the given vision cycle.
std::vector<std::string> PlayTo(Field& f, const std::vector<std::string>& inits, const std::vector<std::string>& beams,
                                int visionCycle) {
    f.Step();
    for (std::size_t i = 0; i < inits.size(); ++i) f.Receive(i, inits[i]);
    f.Step();
    for (std::size_t i = 0; i < beams.size(); ++i) f.Receive(i, beams[i]);
    while (f.cycle < visionCycle) f.Step();
    std::vector<std::string> out;
    for (std::size_t i = 0; i < f.robots.size(); ++i) out.push_back(f.Perception(i));
    return out;
}

}  // namespace

TEST(PracticeVision, PolarAnglesArePositiveToTheLeftAndUp) {
    struct Case {
        Vector3 local;
        double distance, theta, phi;
    } cases[] = {
        {Vector3(2, 0, 0), 2, 0, 0},
        {Vector3(0, 3, 0), 3, 90, 0},
        {Vector3(1, -1, 0), std::sqrt(2.0), -45, 0},
        {Vector3(1, 0, 1), std::sqrt(2.0), 0, 45},
        {Vector3(-1, 0, 0), 1, 180, 0},
    };
    for (const Case& c : cases) {
        const Polar p = ToPolar(c.local);
        EXPECT_NEAR(p.distance, c.distance, 1e-12);
        EXPECT_NEAR(p.theta, c.theta, 1e-12);
        EXPECT_NEAR(p.phi, c.phi, 1e-12);
    }
    EXPECT_TRUE(InViewCone({5, 60, -60}));
    EXPECT_FALSE(InViewCone({5, 60.01, 0}));
    EXPECT_FALSE(InViewCone({5, 0, -60.5}));
    // Turning the camera left moves what it sees to the right; tilting it up
    // moves things down.
    EXPECT_NEAR(Look(Camera{Vector3(0, 0, 0), Yaw(30)}, Vector3(10, 0, 0)).theta, -30, 1e-9);
    EXPECT_NEAR(Look(Camera{Vector3(0, 0, 0), PitchUp(10)}, Vector3(10, 0, 0)).phi, -10, 1e-9);
    // Pan first, then tilt: the tilt does not change the bearing of a point
    // at the camera's height.
    const Polar ahead = Look(Camera{Vector3(1, 1, 0.5), Yaw(30) * PitchUp(10)}, Vector3(11, 1, 0.5));
    EXPECT_LT(ahead.theta, -30);
    EXPECT_NEAR(ahead.phi, -8.65, 0.01);
}

TEST(PracticeVision, TwoDecimalsAsTheServerWritesThem) {
    std::string out;
    for (double v : {0.0, -0.001, 12.345678, -25.7, 1e-7}) {
        AppendFixed2(out, v);
        out += ' ';
    }
    EXPECT_EQ(out, "0.00 -0.00 12.35 -25.70 0.00 ");
}

TEST(PracticeVision, StandingAtMinusThreeSeesWhatTheRecordingSaw) {
    // a_stand: KVTN 2 beamed to (-3, 0, 0), all joints at 0.
    const std::string recorded = FixtureMessages("a_stand").at(15);
    Field f(FieldOptions{});
    f.AddRobot();
    const auto ours = PlayTo(f, {"(init (unum 2)(teamname KVTN))"}, {"(beam -3 0 0)"}, 16);
    ExpectSameView(Sightings(ours[0]), Sightings(recorded));
}

// The line ends of a vision predicate, as "from to" pairs.
std::vector<std::pair<Polar, Polar>> Lines(const std::string& msg) {
    std::vector<std::pair<Polar, Polar>> lines;
    SexpReader reader;
    EXPECT_TRUE(reader.Read(msg));
    for (const Predicate& p : reader.Predicates()) {
        if (p.name != "See") continue;
        for (auto element = p.begin(); element != p.end(); ++element) {
            auto inside = element;
            std::string_view name;
            if (!p.DescentList(inside) || !p.GetValue(inside, name) || name != "L") continue;
            Polar ends[2];
            int n = 0;
            for (++inside; !inside.AtEnd() && n < 2; ++inside, ++n) {
                auto pol = inside;
                float d = 0, t = 0, f = 0;
                EXPECT_TRUE(p.DescentList(pol) && (++pol, p.AdvanceValue(pol, d)) && p.AdvanceValue(pol, t) &&
                            p.AdvanceValue(pol, f));
                ends[n] = Polar{d, t, f};
            }
            EXPECT_EQ(n, 2);
            lines.emplace_back(ends[0], ends[1]);
        }
    }
    return lines;
}

TEST(PracticeVision, FieldLinesAreClippedToTheViewLikeTheRecording) {
    const std::string recorded = FixtureMessages("a_stand").at(15);
    Field f(FieldOptions{});
    f.AddRobot();
    const auto ours = Lines(PlayTo(f, {"(init (unum 2)(teamname KVTN))"}, {"(beam -3 0 0)"}, 16)[0]);
    const auto real = Lines(recorded);
    ASSERT_EQ(ours.size(), real.size());
    // Every recorded line has one of ours with the same ends, in either order.
    auto close = [](const Polar& a, const Polar& b) {
        return std::fabs(a.distance - b.distance) < 0.03 + 0.01 * b.distance && std::fabs(a.theta - b.theta) < 0.7 &&
               std::fabs(a.phi - b.phi) < 0.7;
    };
    for (const auto& [a, b] : real) {
        bool found = false;
        for (const auto& [c, d] : ours) found = found || (close(c, a) && close(d, b)) || (close(c, b) && close(d, a));
        EXPECT_TRUE(found) << "recorded line (" << a.distance << " " << a.theta << " " << a.phi << ") (" << b.distance
                           << " " << b.theta << " " << b.phi << ")";
    }
}

TEST(PracticeVision, ThreeRobotsSeeEachOtherAsRecorded) {
    // c_three: KVTN 2 at (-1.2, -0.5) facing 45, KVTN 3 at (-1.2, 0.5) facing
    // -45, OTHER 1 at field (1, 0) facing the left goal.
    const std::string recorded = FixtureMessages("c_three_kvtn2").at(123);
    ASSERT_NE(recorded.find("(See"), std::string::npos);
    Field f(FieldOptions{});
    for (int i = 0; i < 3; ++i) f.AddRobot();
    const auto ours = PlayTo(
        f, {"(init (unum 2)(teamname KVTN))", "(init (unum 3)(teamname KVTN))", "(init (unum 1)(teamname OTHER))"},
        {"(beam -1.2 -0.5 45)", "(beam -1.2 0.5 -45)", "(beam -1 0 0)"}, 16);
    ExpectSameView(Sightings(ours[0]), Sightings(recorded));
}

TEST(PracticeVision, RightTeamSeesTheLeftGoalAheadWithNamesUnchanged) {
    // d_right: KVTN 2 on the right, beamed to (-3, 0, 0) of its own frame.
    const std::string recorded = FixtureMessages("d_right_kvtn2").at(153);
    ASSERT_NE(recorded.find("(See"), std::string::npos);
    Field f(FieldOptions{});
    f.AddRobot();
    f.AddRobot();
    const auto ours =
        PlayTo(f, {"(init (unum 1)(teamname OTHER))", "(init (unum 2)(teamname KVTN))"}, {"", "(beam -3 0 0)"}, 154);
    auto seen = Sightings(ours[1]);
    auto real = Sightings(recorded);
    // The recorded opponent stood elsewhere; compare the field and the ball.
    for (auto* view : {&seen, &real})
        for (auto it = view->begin(); it != view->end();)
            it = it->first.rfind("OTHER", 0) == 0 ? view->erase(it) : std::next(it);
    ExpectSameView(seen, real);
}

TEST(PracticeVision, NoiseIsSeededAndSmall) {
    auto see = [](const std::vector<std::string>& options) {
        FieldOptions o;
        std::string error;
        EXPECT_TRUE(ParseFieldOptions(options, o, error)) << error;
        Field f(o);
        f.AddRobot();
        return Sightings(PlayTo(f, {"(init (unum 2)(teamname KVTN))"}, {"(beam -3 0 0)"}, 16)[0]);
    };
    const auto exact = see({}), noisy = see({"--noise=0.5", "--seed=7"});
    EXPECT_EQ(noisy.size(), exact.size());
    int moved = 0;
    for (const auto& [name, pol] : noisy) {
        const Polar& truth = exact.at(name);
        moved += pol.theta != truth.theta;
        EXPECT_NEAR(pol.theta, truth.theta, 2.5) << name;
        EXPECT_NEAR(pol.phi, truth.phi, 2.5) << name;
        EXPECT_NEAR(pol.distance, truth.distance, 0.025 * truth.distance + 0.01) << name;
    }
    EXPECT_GT(moved, 0);
    const auto again = see({"--noise=0.5", "--seed=7"});
    for (const auto& [name, pol] : noisy) EXPECT_EQ(again.at(name).theta, pol.theta) << "same seed, same noise";
}
