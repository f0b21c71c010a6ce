// The pure geometry under the world model: conversions, the choice of
// landmarks, the pair table and the triangle arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>

#include "tests/support/worldmodel_scene.h"
#include "worldmodel/fieldmath.h"
#include "worldmodel/landmarks.h"
#include "worldmodel/worldmodel.h"

namespace {

TEST(WorldModelConversions, RadiansUseTheTeamsPi) {
    // 3.141592, not the full constant: 180 degrees is 3.141592 exactly (to
    // float), which full precision would round differently.
    EXPECT_EQ(WorldModel::ConvertAngleIntoRadian(180), float(3.141592));
    EXPECT_NE(WorldModel::ConvertAngleIntoRadian(180), float(M_PI));
    EXPECT_EQ(WorldModel::ConvertAngleIntoRadian(0), 0);
    EXPECT_FLOAT_EQ(WorldModel::ConvertAngleIntoRadian(-90), float(-3.141592 / 2));
}

TEST(WorldModelConversions, PolarToHeadFrameSnapsTinyComponents) {
    // Straight ahead: y and z come out as rounding dust and are snapped to 0.
    Vector3 ahead = WorldModel::ConvertPolarCoordinatesIntoDecareCoordinates(Polar(2, 0, 0));
    EXPECT_FLOAT_EQ(ahead.x(), 2);
    EXPECT_EQ(ahead.y(), 0);
    EXPECT_EQ(ahead.z(), 0);
    // 90 degrees to the left: cos(pi/2) with the approximate pi is about
    // 3e-7, far below the snapping limit.
    Vector3 left = WorldModel::ConvertPolarCoordinatesIntoDecareCoordinates(Polar(3, 90, 0));
    EXPECT_EQ(left.x(), 0);
    EXPECT_FLOAT_EQ(left.y(), 3);
    Vector3 general = WorldModel::ConvertPolarCoordinatesIntoDecareCoordinates(Polar(5, 30, -20));
    const double c = std::cos(20 * M_PI / 180);
    EXPECT_NEAR(general.x(), 5 * c * std::cos(M_PI / 6), 1e-5);
    EXPECT_NEAR(general.y(), 5 * c * 0.5, 1e-5);
    EXPECT_NEAR(general.z(), -5 * std::sin(20 * M_PI / 180), 1e-5);

    Vector3 snapped = WorldModel::GetApproximateValue(Vector3(0.000999, -0.000999, 0.001));
    EXPECT_EQ(snapped.x(), 0);
    EXPECT_EQ(snapped.y(), 0);
    EXPECT_EQ(snapped.z(), 0.001);
}

TEST(WorldModelConversions, HeadToFieldRotation) {
    const float quarter = WorldModel::ConvertAngleIntoRadian(90);
    // Yaw only: forward becomes left.
    Vector3 yawed = RotateHeadToField(Vector3(1, 0, 0), quarter, 0);
    EXPECT_NEAR(yawed.x(), 0, 1e-6);
    EXPECT_NEAR(yawed.y(), 1, 1e-6);
    // The head pitched by rho = -tilt: a head tilted up by 30 degrees sees
    // a point straight ahead of it 30 degrees above the horizon.
    Vector3 pitched = RotateHeadToField(Vector3(2, 0, 0), 0, -WorldModel::ConvertAngleIntoRadian(30));
    EXPECT_NEAR(pitched.x(), 2 * std::cos(M_PI / 6), 1e-5);
    EXPECT_NEAR(pitched.z(), 1, 1e-5);
    // Pitch first, then yaw: the lifted point swings to the left.
    Vector3 both = RotateHeadToField(Vector3(2, 0, 0), quarter, -WorldModel::ConvertAngleIntoRadian(30));
    EXPECT_NEAR(both.x(), 0, 1e-5);
    EXPECT_NEAR(both.y(), 2 * std::cos(M_PI / 6), 1e-5);
    EXPECT_NEAR(both.z(), 1, 1e-5);
}

TEST(WorldModelConversions, SeparationOfTwoSightings) {
    struct Case {
        float d1, t1, d2, t2, gap, apart;
    };
    const Case cases[] = {
        {3, 30, 4, -60, 90, 5},                              // across the centre the bearings add up
        {3, 50, 4, -40, 90, 5},     {3, 100, 4, 10, 90, 5},  // same side: their difference
        {2, 10, 2, 10, 0, 0},                                // the same point
        {0, 0, 2.5f, 40, 40, 2.5f},                          // one of them at the camera
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(BearingGap(c.t1, c.t2), c.gap);
        EXPECT_NEAR(SightingSeparation(c.d1, c.t1, c.d2, c.t2), c.apart, 1e-5) << c.d1 << " " << c.t1;
    }
    // Nearly coincident points: rounding can make the radicand negative,
    // which must not turn into NaN.
    for (float d = 0.1f; d < 30; d *= 1.37f) {
        const float apart = SightingSeparation(d, 0.01f, d * 1.0000001f, 0.0100001f);
        EXPECT_TRUE(std::isfinite(apart)) << d;
        EXPECT_GE(apart, 0);
    }
}

TEST(WorldModelLandmarks, IsLeftFieldFlagIsTheLGroup) {
    for (VisionObject o : {VO_F1L, VO_F2L, VO_G1L, VO_G2L}) EXPECT_TRUE(WorldModel::IsLeftFieldFlag(o)) << o;
    for (VisionObject o : {VO_F1R, VO_F2R, VO_G1R, VO_G2R, VO_BALL, VO_NONE, VO_LINE})
        EXPECT_FALSE(WorldModel::IsLeftFieldFlag(o)) << o;
}

struct ChoiceCase {
    const char* what;
    std::map<VisionObject, VisionSense> vision;
    VisionObject first, second;
};

TEST(WorldModelLandmarks, NearestLandmarkAndItsPartner) {
    const ChoiceCase cases[] = {
        {"nothing seen", {}, VO_NONE, VO_NONE},
        {"ball and players are no landmarks", {{VO_BALL, Polar(2, 5, -10)}}, VO_NONE, VO_NONE},
        {"one landmark", {{VO_G1R, Polar(9, 10, 2)}}, VO_G1R, VO_NONE},
        {"partner across the centre", {{VO_G1R, Polar(9, 10, 2)}, {VO_G2R, Polar(9, -15, 2)}}, VO_G1R, VO_G2R},
        {"partner is the nearest across the centre, not the nearest overall",
         {{VO_F2R, Polar(9, -5, -2)}, {VO_G1R, Polar(9, 8, 2)}, {VO_G2R, Polar(9, -6, 2)}, {VO_F1R, Polar(9, 30, -2)}},
         VO_F2R,
         VO_G1R},
        {"no landmark across: the nearest on the same side",
         {{VO_F2R, Polar(9, 5, -2)}, {VO_G1R, Polar(9, 30, 2)}, {VO_G2R, Polar(9, 20, 2)}},
         VO_F2R,
         VO_G2R},
        {"equal bearings: the lower object first",
         {{VO_G2L, Polar(9, 12, 2)}, {VO_F1R, Polar(9, -12, -2)}},
         VO_F1R,
         VO_G2L},
        {"equal partners: the lower object",
         {{VO_F1L, Polar(9, 3, -2)}, {VO_G2R, Polar(9, -20, 2)}, {VO_G1L, Polar(9, -20, 2)}},
         VO_F1L,
         VO_G1L},
        {"vertical angle exactly 0 is not seen",
         {{VO_G1R, Polar(9, 2, 0)}, {VO_G2R, Polar(9, -15, 2)}, {VO_F1R, Polar(9, 25, -2)}},
         VO_G2R,
         VO_F1R},
        {"bearing exactly 0 takes no part", {{VO_G1R, Polar(9, 0, 2)}, {VO_G2R, Polar(9, -15, 2)}}, VO_G2R, VO_NONE},
        {"only a landmark dead ahead", {{VO_G1R, Polar(9, 0, 2)}}, VO_NONE, VO_NONE},
    };
    for (const ChoiceCase& c : cases) {
        const LandmarkChoice choice = ChooseLandmarks(c.vision);
        EXPECT_EQ(choice.first, c.first) << c.what;
        EXPECT_EQ(choice.second, c.second) << c.what;
    }
}

TEST(WorldModelLandmarks, PairTableOrderAndMisses) {
    struct Case {
        VisionObject x, y;
        bool found;
        VisionObject a = VO_NONE, b = VO_NONE;
        PairBase base = PairBase::GoalWidth;
        PairSolver solver = PairSolver::Right;
    };
    const Case cases[] = {
        {VO_G2R, VO_G1R, true, VO_G1R, VO_G2R, PairBase::GoalWidth, PairSolver::Right},
        {VO_F1R, VO_G1R, true, VO_G1R, VO_F1R, PairBase::PostToCorner, PairSolver::Right},
        {VO_G2R, VO_F2R, true, VO_G2R, VO_F2R, PairBase::PostToCorner, PairSolver::Right},
        {VO_G1L, VO_G2L, true, VO_G1L, VO_G2L, PairBase::GoalWidth, PairSolver::Left},
        {VO_G1L, VO_F1L, true, VO_F1L, VO_G1L, PairBase::PostToCorner, PairSolver::Left},
        {VO_F2L, VO_G2L, true, VO_F2L, VO_G2L, PairBase::PostToCorner, PairSolver::Left},
        {VO_F1R, VO_F1L, true, VO_F1L, VO_F1R, PairBase::FieldLength, PairSolver::Top},
        {VO_F2L, VO_F2R, true, VO_F2L, VO_F2R, PairBase::FieldLength, PairSolver::Bottom},
        {VO_F2R, VO_G1R, false},
        {VO_F1R, VO_F2R, false},
        {VO_G1L, VO_G1R, false},
        {VO_G1R, VO_G1R, false},
    };
    for (const Case& c : cases) {
        const LandmarkPair* pair = FindLandmarkPair(c.x, c.y);
        ASSERT_EQ(pair != nullptr, c.found) << c.x << " " << c.y;
        if (!pair) continue;
        EXPECT_EQ(pair->a, c.a);
        EXPECT_EQ(pair->b, c.b);
        EXPECT_EQ(pair->base, c.base);
        EXPECT_EQ(pair->solver, c.solver);
    }
}

TEST(WorldModelTriangle, BaseRepair) {
    struct Case {
        float dA, dB, base, repaired;
    };
    const Case cases[] = {
        {3, 4, 5, 5},                                  // a true triangle is kept
        {1, 1.5f, 2.1f, 2.1f}, {1, 0.8f, 2.1f, 1.8f},  // too long a base: cut to the sum
        {9, 5, 2.1f, 4},                               // too short: raised to the difference
        {5, 9, 2.1f, 4},       {9, 8, 2.1f, 2.1f},    {0, 0, 2.1f, 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(RepairTriangleBase(c.dA, c.dB, c.base), c.repaired) << c.dA << " " << c.dB;
}

TEST(WorldModelTriangle, DistanceFromTheBaseLine) {
    float p = -1;
    ASSERT_TRUE(DistanceFromBaseLine(3, 4, 5, p));  // right angle at the apex
    EXPECT_NEAR(p, 2.4, 1e-5);
    ASSERT_TRUE(DistanceFromBaseLine(5, 5, 6, p));
    EXPECT_NEAR(p, 4, 1e-5);
    // Degenerate inputs have no answer rather than a NaN one.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Bad {
        float dA, dB, base;
    };
    for (const Bad& b : {Bad{0, 3, 2.1f}, Bad{3, 3, 0}, Bad{0, 0, 0}, Bad{nan, 3, 2}, Bad{inf, 3, 2}, Bad{3, 3, nan}}) {
        p = 7;
        EXPECT_FALSE(DistanceFromBaseLine(b.dA, b.dB, b.base, p)) << b.dA << " " << b.dB << " " << b.base;
        EXPECT_EQ(p, 7);
    }
    // Flat and impossible triangles put us on the base line. Standing in
    // the goal mouth, 1.06 m from one post and 1.00 m from the other, the
    // repaired base is 2.06 m and its cosine rounds to a step above 1.
    for (const Bad& flat : {Bad{1.06f, 1.00f, RepairTriangleBase(1.06f, 1.00f, 2.1f)}, Bad{1, 10, 2}, Bad{2, 3, 1},
                            Bad{3, 2, 1}, Bad{0.5f, 0.5f, 1}}) {
        p = 7;
        EXPECT_TRUE(DistanceFromBaseLine(flat.dA, flat.dB, flat.base, p))
            << flat.dA << " " << flat.dB << " " << flat.base;
        EXPECT_NEAR(p, 0, 1e-6) << flat.dA << " " << flat.dB << " " << flat.base;
    }
}

TEST(WorldModelTriangle, ARepairedTriangleAlwaysYieldsADistance) {
    // Any two distances to the landmarks of a pair, with the pair's base
    // repaired: always an answer, and never farther from the base line than
    // from landmark A.
    std::mt19937 random(20261218);
    std::uniform_real_distribution<float> distance(0.01f, 25);
    for (const float pairBase : {2.1f, 5.95f, 21.0f}) {
        for (int i = 0; i < 100000; ++i) {
            const float dA = distance(random), dB = distance(random);
            const float base = RepairTriangleBase(dA, dB, pairBase);
            float p = -7;
            ASSERT_TRUE(DistanceFromBaseLine(dA, dB, base, p)) << dA << " " << dB << " " << base;
            ASSERT_GE(p, -1e-5f) << dA << " " << dB << " " << base;
            ASSERT_LE(p, dA) << dA << " " << dB << " " << base;
        }
    }
}

TEST(WorldModelTriangle, CoordinateAlongTheBase) {
    // Along a goal line from G1R (y 1.05) to F1R (y 7): standing at y = 3,
    // 4 m out from the line.
    const double yA = 1.05, yB = 7, y = 3, out = 4;
    const float dA = float(std::hypot(out, y - yA)), dB = float(std::hypot(out, y - yB));
    EXPECT_NEAR(CoordinateAlongBase(dA, dB, yA, yB), y, 1e-5);
    // A touch line whose flags sit symmetrically about the centre line.
    const float d1 = float(std::hypot(4.5 + 10.5, 2)), d2 = float(std::hypot(10.5 - 4.5, 2));
    EXPECT_NEAR(CoordinateAlongBase(d1, d2, -10.5, 10.5), 4.5, 1e-5);
}

}  // namespace
