// Smoothed gyro and foot pressure, and the fall tests built on them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "perception/parsemessage.h"
#include "tests/support/worldmodel_scene.h"
#include "worldmodel/worldmodel.h"

namespace {

class WorldModelBalance : public testing::Test {
protected:
    void SetUp() override { ResetPerception(); }

    void Gyro(float x, float y, float z) { messageParser.gyrSense = GYRSensor{x, y, z}; }

    // One foot's reading for this cycle; ParseMsg would zero it again.
    void Foot(FootID foot, float cy, float fz) {
        FRPerceptor r;
        r.c.y = cy;
        r.f.z = fz;
        messageParser.frpSenseMap[foot] = r;
    }

    void Cycles(int n) {
        for (int i = 0; i < n; ++i) w.UpdateWorldModel();
    }

    WorldModel w;
};

TEST_F(WorldModelBalance, StartsQuiet) {
    EXPECT_EQ(w.GetMyFallDirection(), FALL_NONE);
    EXPECT_EQ(w.footForceSum, 0);
    w.UpdateWorldModel();
    // 56 N per slot until real readings replace them: four slots remain.
    EXPECT_FLOAT_EQ(w.footForceSum, 4 * 56);
    EXPECT_FALSE(w.IsFallingDown_test());
}

TEST_F(WorldModelBalance, ConstantGyroAveragesInOverThirtyCycles) {
    Gyro(3.5f, -12.25f, 40);
    Cycles(29);
    EXPECT_LT(w.getAverageOfLastCyclesGYR().z(), 40);
    w.UpdateWorldModel();
    for (int i = 0; i < 3; ++i) {
        const Vector3 mean = w.getAverageOfLastCyclesGYR();
        EXPECT_DOUBLE_EQ(mean.x(), 3.5);
        EXPECT_DOUBLE_EQ(mean.y(), -12.25);
        EXPECT_DOUBLE_EQ(mean.z(), 40);
        w.UpdateWorldModel();
    }
    // The ring forgets: thirty cycles of another reading replace it all.
    Gyro(0, 0, 1);
    Cycles(30);
    EXPECT_DOUBLE_EQ(w.getAverageOfLastCyclesGYR().z(), 1);
    EXPECT_DOUBLE_EQ(w.getAverageOfLastCyclesGYR().x(), 0);
}

TEST_F(WorldModelBalance, FootMeans) {
    Foot(FID_LEFT, 0.02f, 22);
    Foot(FID_RIGHT, -0.01f, 23);
    w.UpdateWorldModel();
    EXPECT_NEAR(w.getAverageOfLastCyclesFRP_Lf().z(), 22.0 / 30, 1e-6);
    EXPECT_NEAR(w.getAverageOfLastCyclesFRP_Rf().z(), 23.0 / 30, 1e-6);
    EXPECT_NEAR(w.getAverageOfLastCyclesFRP_Lc().y(), 0.02 / 30, 1e-8);
    EXPECT_NEAR(w.getAverageOfLastCyclesFRP_Rc().y(), -0.01 / 30, 1e-8);
    // The parser zeroes the feet every message: a foot in the air reads 0.
    messageParser.ParseMsg("(time (now 1.00))");
    w.UpdateWorldModel();
    EXPECT_NEAR(w.getAverageOfLastCyclesFRP_Lf().z(), 22.0 / 30, 1e-6);
    Cycles(29);
    EXPECT_EQ(w.getAverageOfLastCyclesFRP_Lf().z(), 0);
    EXPECT_EQ(w.getAverageOfLastCyclesFRP_Rc().y(), 0);
}

TEST_F(WorldModelBalance, FallingThresholds) {
    struct Case {
        float footForce, gyroMagnitude;
        bool falling;
    };
    const Case cases[] = {
        {59.9f, 1050.1f, true}, {60, 2000, false}, {59, 1050, false}, {29.9f, 900.1f, true}, {30, 1000, false},
        {29, 900, false},       {11.9f, 0, true},  {12, 0, false},    {280, 5000, false},
    };
    for (const Case& c : cases) {
        w.footForceSum = c.footForce;
        w.gyroMagnitudeSum = c.gyroMagnitude;
        EXPECT_EQ(w.IsFallingDown_test(), c.falling) << c.footForce << " N, " << c.gyroMagnitude << " deg/s";
    }
}

TEST_F(WorldModelBalance, FeetInTheAirAndFastRotationIsAFall) {
    Foot(FID_LEFT, 0, 22.5f);
    Foot(FID_RIGHT, 0, 22.5f);
    Cycles(40);
    EXPECT_FALSE(w.IsFallingDown_test());
    // Both feet off the ground, tumbling at 400 deg/s: the gyro mean passes
    // 210 deg/s, the five slots sum beyond 1050 while the feet fade out.
    messageParser.ClearData();
    Gyro(400, 0, 0);
    int cycles = 0;
    while (!w.IsFallingDown_test() && cycles < 40) {
        w.UpdateWorldModel();
        ++cycles;
    }
    EXPECT_TRUE(w.IsFallingDown_test());
    EXPECT_LT(w.footForceSum, 60);
    EXPECT_GT(w.gyroMagnitudeSum, 900);
    // Still, without weight on the feet, the force alone says so.
    Gyro(0, 0, 0);
    Cycles(40);
    EXPECT_LT(w.footForceSum, 12);
    EXPECT_EQ(w.gyroMagnitudeSum, 0);
    EXPECT_TRUE(w.IsFallingDown_test());
}

TEST_F(WorldModelBalance, BalanceRingsCycleThroughFiveSlots) {
    Gyro(0, 30, 40);
    Cycles(30);
    EXPECT_EQ(w.balanceSlot, 0);
    for (int i = 0; i < 5; ++i) w.UpdateWorldModel();
    EXPECT_EQ(w.balanceSlot, 0);
    EXPECT_FLOAT_EQ(w.gyroMagnitudeSum, 5 * 50);
    w.UpdateWorldModel();
    EXPECT_EQ(w.balanceSlot, 1);
}

TEST_F(WorldModelBalance, LyingStillAndOnWhichSide) {
    struct Case {
        float leftY, rightY;
        int direction;
    };
    const Case cases[] = {
        {0.03f, 0.01f, FALL_FORWARD}, {0.02f, -0.02f, FALL_BACKWARD}, {-0.01f, -0.04f, FALL_BACKWARD}};
    for (const Case& c : cases) {
        WorldModel fresh;
        fresh.frpAverageLc = Vector3(0, c.leftY, 0);
        fresh.frpAverageRc = Vector3(0, c.rightY, 0);
        // The still test also refreshes the direction.
        fresh.gyrAverage = Vector3(18, 24, 0);  // exactly 30 deg/s: not still
        EXPECT_FALSE(fresh.IsFallDown_test());
        EXPECT_EQ(fresh.GetMyFallDirection(), c.direction) << c.leftY << " " << c.rightY;
        fresh.gyrAverage = Vector3(18, 23.99, 0);
        EXPECT_TRUE(fresh.IsFallDown_test());
    }
    // The update sets it from the smoothed contact points as well.
    Foot(FID_LEFT, 0.05f, 1);
    Foot(FID_RIGHT, 0.05f, 1);
    w.UpdateWorldModel();
    EXPECT_EQ(w.GetMyFallDirection(), FALL_FORWARD);
    messageParser.ParseMsg("(time (now 1.00))");
    Cycles(30);
    EXPECT_EQ(w.GetMyFallDirection(), FALL_BACKWARD);
}

TEST_F(WorldModelBalance, ReadingsThatAreNotNumbersAreSkipped) {
    Gyro(10, 0, 0);
    Foot(FID_LEFT, 0, 20);
    Cycles(30);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    Gyro(nan, 0, 0);
    Foot(FID_LEFT, 0, inf);
    Cycles(3);
    EXPECT_DOUBLE_EQ(w.getAverageOfLastCyclesGYR().x(), 10);
    EXPECT_DOUBLE_EQ(w.getAverageOfLastCyclesFRP_Lf().z(), 20);
    EXPECT_TRUE(std::isfinite(w.footForceSum));
    EXPECT_TRUE(std::isfinite(w.gyroMagnitudeSum));
}

}  // namespace
