// The field size as a setting: its option text, and every position the player
// derives from it on the 21 x 14 field of rcssserver3d 0.6.5 beside the 30 x 20
// field of the 0.7 servers. Localization is checked against the truth on the
// larger field, where a solver still tied to the standard one would be metres
// off.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "agent/agent.h"
#include "behavior/agentstrategy.h"
#include "behavior/tactics.h"
#include "perception/parsemessage.h"
#include "tests/support/behavior_scene.h"
#include "tests/support/fixtures.h"
#include "tests/support/worldmodel_scene.h"
#include "worldmodel/fieldsize.h"
#include "worldmodel/landmarks.h"
#include "worldmodel/worldmodel.h"

namespace {

constexpr FieldSize kLargeField = {30, 20, 2.1f};

TEST(FieldSize, OptionText) {
    struct Case {
        const char* text;
        bool ok;
        float length, width, goalWidth;
    };
    // clang-format off
    const Case cases[] = {
        {"21x14", true, 21, 14, 2.1f},     {"30x20", true, 30, 20, 2.1f},    {"30x20x2.5", true, 30, 20, 2.5f},
        {"22.5x15", true, 22.5f, 15, 2.1f},
        {"", false, 0, 0, 0},          {"30", false, 0, 0, 0},       {"30x", false, 0, 0, 0},      {"x20", false, 0, 0, 0},     {"30x20x", false, 0, 0, 0},
        {"30x20x25", false, 0, 0, 0},  {"30,20", false, 0, 0, 0},    {"-30x20", false, 0, 0, 0},   {"0x20", false, 0, 0, 0},    {"30x20x2x1", false, 0, 0, 0},
        {"abcx20", false, 0, 0, 0},    {"30x20m", false, 0, 0, 0},   {"30 x 20", false, 0, 0, 0},  {"nanx20", false, 0, 0, 0},  {"1e9x20", false, 0, 0, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        FieldSize size = {1, 2, 0.5f};
        EXPECT_EQ(ReadFieldSize(c.text, size), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_EQ(size.length, 1) << c.text << ": left untouched";
            continue;
        }
        EXPECT_EQ(size.length, c.length) << c.text;
        EXPECT_EQ(size.width, c.width) << c.text;
        EXPECT_EQ(size.goalWidth, c.goalWidth) << c.text;
    }
    EXPECT_EQ(FieldSizeText(kStandardField), "21x14");
    EXPECT_EQ(FieldSizeText(kLargeField), "30x20");
    EXPECT_EQ(FieldSizeText({30, 20, 2.5f}), "30x20x2.5");
}

// Each table row: what it is, its value on 21 x 14, its value on 30 x 20.
class FieldDerived : public testing::Test {
protected:
    void SetUp() override { ResetPerception(); }
    void TearDown() override {
        wm = WorldModel();
        agent = Agent();
    }
};

TEST_F(FieldDerived, LandmarksAndGoalForTheLeftTeam) {
    struct Row {
        VisionObject object;
        double standard[3], large[3];
    };
    // clang-format off
    const Row rows[] = {
        {VO_F1L, {-10.5, 7, 0},       {-15, 10, 0}},       {VO_F2L, {-10.5, -7, 0},      {-15, -10, 0}},
        {VO_F1R, {10.5, 7, 0},        {15, 10, 0}},        {VO_F2R, {10.5, -7, 0},       {15, -10, 0}},
        {VO_G1L, {-10.5, 1.05, 0.8},  {-15, 1.05, 0.8}},   {VO_G2L, {-10.5, -1.05, 0.8}, {-15, -1.05, 0.8}},
        {VO_G1R, {10.5, 1.05, 0.8},   {15, 1.05, 0.8}},    {VO_G2R, {10.5, -1.05, 0.8},  {15, -1.05, 0.8}},
    };
    // clang-format on
    messageParser.myTeamIndex = TI_LEFT;
    for (const FieldSize& field : {kStandardField, kLargeField}) {
        const bool large = field.length == kLargeField.length;
        WorldModel w;
        w.SetFieldSize(field);
        w.UpdateWorldModel();
        for (const Row& row : rows) {
            const double* expected = large ? row.large : row.standard;
            const Vector3 got = w.flagPositions.at(row.object);
            EXPECT_NEAR(got.x(), expected[0], 1e-6) << FieldSizeText(field) << " landmark " << row.object;
            EXPECT_NEAR(got.y(), expected[1], 1e-6) << FieldSizeText(field) << " landmark " << row.object;
            EXPECT_NEAR(got.z(), expected[2], 1e-6) << FieldSizeText(field) << " landmark " << row.object;
        }
        EXPECT_EQ(w.GetOpponentMiddleGoalCoordinate().x(), large ? 15 : 10.5);
    }
}

TEST_F(FieldDerived, PlacementByNumber) {
    struct Row {
        int number;
        const char* kickOff[2];       // the behavior's beam before kick-off, on 21 x 14 and 30 x 20
        const char* registration[2];  // the agent's beam at registration, chosen by --Unum=
    };
    // Before kick-off the goalie keeps its half metre from the goal line, the
    // kick-off group its place by the centre spot; the others stretch with
    // the field.
    // clang-format off
    const Row rows[] = {
        {1,  {"(beam -10 0 0)",     "(beam -14.5 0 0)"},           {"(beam -10.5 0 0)",    "(beam -15 0 0)"}},
        {2,  {"(beam -0.25 2.5 0)", "(beam -0.25 2.5 0)"},         {"(beam -0.021 0 0)",   "(beam -0.021 0 0)"}},
        {3,  {"(beam -0.35 0 0)",   "(beam -0.35 0 0)"},           {"(beam -7.5 -1.05 0)", "(beam -12 -1.05 0)"}},
        {4,  {"(beam -1.5 -2 0)",   "(beam -1.5 -2 0)"},           {"(beam -3.5 1 0)",     "(beam -3.5 1 0)"}},
        {5,  {"(beam -7 1.5 0)",    "(beam -10 2.14286 0)"},       {"(beam -3 0 0)",       "(beam -3 0 0)"}},
        {6,  {"(beam -9 -1.5 0)",   "(beam -12.8571 -2.14286 0)"}, {"(beam -2 0 0)",       "(beam -2 0 0)"}},
        {7,  {"(beam -5 0 0)",      "(beam -7.14286 0 0)"},        {"(beam -10.5 0 0)",    "(beam -15 0 0)"}},
        {8,  {"(beam -8.2 2.2 0)",  "(beam -11.7143 3.14286 0)"},  {"(beam -10.5 0 0)",    "(beam -15 0 0)"}},
        {9,  {"(beam -7.2 -2.2 0)", "(beam -10.2857 -3.14286 0)"}, {"(beam -10.5 0 0)",    "(beam -15 0 0)"}},
        {10, {"(beam -7 3 0)",      "(beam -10 4.28571 0)"},       {"(beam -10.5 0 0)",    "(beam -15 0 0)"}},
        {11, {"(beam -7 -3 0)",     "(beam -10 -4.28571 0)"},      {"(beam -10.5 0 0)",    "(beam -15 0 0)"}},
        {12, {"(beam -6 8 0)",      "(beam -8.57143 11.4286 0)"},  {"(beam -10.5 0 0)",    "(beam -15 0 0)"}},
    };
    // clang-format on
    for (int large : {0, 1}) {
        const FieldSize field = large ? kLargeField : kStandardField;
        wm.SetFieldSize(field);
        for (const Row& row : rows) {
            wm.uniformNumber = row.number;
            testing::internal::CaptureStdout();
            EXPECT_EQ(behavior.SetBeamCoordinate(), row.kickOff[large])
                << FieldSizeText(field) << " player " << row.number;
            testing::internal::GetCapturedStdout();
            Agent a;
            a.SetPlayerID(std::to_string(row.number));
            EXPECT_EQ(a.GetBeamParameter(), row.registration[large])
                << FieldSizeText(field) << " player " << row.number;
        }
    }
}

TEST_F(FieldDerived, LinebackerPostsStretchWithTheField) {
    struct Row {
        int number;
        double standard[2], large[2];
    };
    // clang-format off
    const Row rows[] = {
        {2, {-7, -3},     {-10, -4.28571}},    {3, {-5, 0},       {-7.14286, 0}},
        {4, {-6, -1},     {-8.57143, -1.42857}}, {5, {-7, 1.5},   {-10, 2.14286}},
        {6, {-9, -1.5},   {-12.8571, -2.14286}}, {7, {-6, 1},     {-8.57143, 1.42857}},
        {8, {-8.2, 2.2},  {-11.7143, 3.14286}},  {9, {-7.2, 2.2}, {-10.2857, 3.14286}},
        {10, {-7, 0},     {-10, 0}},
    };
    // clang-format on
    for (const Row& row : rows) {
        const FieldPoint standard =
            PlaceOnField(LinebackerPost(row.number, false), FieldAnchor::Stretched, kStandardField);
        const FieldPoint large = PlaceOnField(LinebackerPost(row.number, false), FieldAnchor::Stretched, kLargeField);
        EXPECT_EQ(standard.x, row.standard[0]) << "player " << row.number;
        EXPECT_EQ(standard.y, row.standard[1]) << "player " << row.number;
        EXPECT_NEAR(large.x, row.large[0], 1e-4) << "player " << row.number;
        EXPECT_NEAR(large.y, row.large[1], 1e-4) << "player " << row.number;
    }
}

// The walk back to a post and the goalie's line read the post from the field
// in play: a robot standing on the 21 x 14 spot is not at its post on the
// larger field.
TEST_F(FieldDerived, DefendersHoldTheirPostsOnTheLargerField) {
    struct Row {
        const char* what;
        int number;
        double x, y;  // where the robot stands, localized and facing up the field
        bool atPost;
    };
    // clang-format off
    const Row rows[] = {
        {"linebacker 6 on the stretched post", 6, -12.857, -2.143, true},
        {"linebacker 6 on the standard post",  6, -9, -1.5,        false},
        {"goalie on the goal line",            1, -14.9, 0.1,      true},
        {"goalie on the standard goal line",   1, -10.4, 0.1,      false},
    };
    // clang-format on
    for (const Row& row : rows) {
        BehaviorScene scene(row.number);
        wm.SetFieldSize(kLargeField);
        scene.See(VO_G1L, 3, 170);
        scene.Localize(row.x, row.y, 0);
        if (row.number == 1) {
            behavior.GoalieBackToPositionSolution();
            EXPECT_EQ(behavior.goalieAtPosition, row.atPost) << row.what;
        } else {
            behavior.LinebackerBackToPositionSolution();
            EXPECT_EQ(behavior.linebackerAtPosition, row.atPost) << row.what;
        }
    }
}

TEST_F(FieldDerived, BallSeenBeyondTheOutlineIsPutBackOnTheField) {
    struct Row {
        double theta;  // bearing of a ball 4 m away, from a robot near the corner
        double standard[2], large[2];
    };
    // The robot stands 1 m inside the corner of each field facing +x; the
    // ball ahead lies beyond the goal line, the one to the left beyond the
    // touch line.
    const Row rows[] = {{0, {10.5, 6}, {15, 9}}, {90, {9.5, 7}, {14, 10}}};
    for (const FieldSize& field : {kStandardField, kLargeField}) {
        const bool large = field.length == kLargeField.length;
        for (const Row& row : rows) {
            ResetPerception();
            SetHead(0, 0);
            WorldModel w;
            w.SetFieldSize(field);
            w.teamIndex = TI_LEFT;
            w.isLocalized = true;
            w.myCoordinate = Vector3(field.length / 2 - 1, field.width / 2 - 1, 0.47);
            messageParser.visionSenseMap[VO_BALL] = Polar(4, float(row.theta), -1);
            w.UpdateBallCoordinate();
            const double* expected = large ? row.large : row.standard;
            EXPECT_NEAR(w.GetBallCoordinate().x(), expected[0], 0.05) << FieldSizeText(field) << " " << row.theta;
            EXPECT_NEAR(w.GetBallCoordinate().y(), expected[1], 0.05) << FieldSizeText(field) << " " << row.theta;
        }
    }
}

// The landmarks of the 30 x 20 field in the simulator's frame.
Vector3 LargeFieldLandmark(VisionObject o) {
    switch (o) {
        case VO_F1L: return Vector3(-15, 10, 0);
        case VO_F2L: return Vector3(-15, -10, 0);
        case VO_F1R: return Vector3(15, 10, 0);
        case VO_F2R: return Vector3(15, -10, 0);
        case VO_G1L: return Vector3(-15, 1.05, 0.8);
        case VO_G2L: return Vector3(-15, -1.05, 0.8);
        case VO_G1R: return Vector3(15, 1.05, 0.8);
        case VO_G2R: return Vector3(15, -1.05, 0.8);
        default: return Vector3(0, 0, 0);
    }
}

TEST_F(FieldDerived, EveryPairFindsThePoseOnTheLargerField) {
    struct Pose {
        double x, y, heading, pan;
    };
    const Pose poses[] = {{-6, 0, 0, 0}, {9, -4, 35, 20}, {-12, 7, -120, -40}, {13, 8.5, 170, 0}, {-14, -1, -10, 60}};
    const VisionObject pairs[][2] = {{VO_G1R, VO_G2R}, {VO_G1R, VO_F1R}, {VO_G2R, VO_F2R}, {VO_G1L, VO_G2L},
                                     {VO_F1L, VO_G1L}, {VO_F2L, VO_G2L}, {VO_F1L, VO_F1R}, {VO_F2L, VO_F2R}};
    for (TTeamIndex side : {TI_LEFT, TI_RIGHT}) {
        for (const Pose& pose : poses) {
            for (const auto& pair : pairs) {
                SCOPED_TRACE(testing::Message()
                             << (side == TI_LEFT ? "left" : "right") << " at (" << pose.x << ", " << pose.y
                             << ") facing " << pose.heading << ", pair " << pair[0] << "/" << pair[1]);
                ResetPerception();
                messageParser.myTeamIndex = side;
                SetHead(pose.pan, 0);
                const CameraPose camera{pose.x, pose.y, kCameraHeight, pose.heading, pose.pan};
                for (VisionObject o : pair)
                    messageParser.visionSenseMap[o] = ReadingOf(OwnFrame(LargeFieldLandmark(o), side), camera);
                WorldModel w;
                w.SetFieldSize(kLargeField);
                w.UpdateWorldModel();
                ASSERT_TRUE(w.CanDoLocalizationDirectly());
                EXPECT_NEAR(w.GetMyCoordinate().x(), pose.x, 0.01);
                EXPECT_NEAR(w.GetMyCoordinate().y(), pose.y, 0.01);
                float heading = 0;
                EXPECT_TRUE(w.GetMyBodyAngleToXAxis(heading));
                EXPECT_LT(std::fabs(std::remainder(heading - pose.heading, 360.0)), 0.5) << heading;
            }
        }
    }
}

// The readings of every landmark within the camera's 120 degrees, from a
// pose on a field (own frame of the left team), distances scaled by
// distanceFactor to stand for the noise of real vision.
void SeeLandmarksFrom(const FieldSize& field, double x, double y, double heading, double distanceFactor) {
    messageParser.visionSenseMap.clear();
    const CameraPose camera{x, y, kCameraHeight, heading};
    for (const LandmarkSpot& spot : kLandmarkSpots) {
        VisionSense s = ReadingOf(LandmarkPosition(spot, field, 0.8f), camera);
        if (std::fabs(s.theta) > 60) continue;
        s.distance = float(s.distance * distanceFactor);
        messageParser.visionSenseMap[spot.object] = s;
    }
}

TEST_F(FieldDerived, LandmarksInViewTellTheField) {
    enum Keep { kAll, kPostsOnly, kNone };
    struct Row {
        const char* what;
        int field;  // index into kKnownFields
        double x, y, heading, distanceFactor;
        Keep keep;
        int recognised;  // -1: the view cannot tell
    };
    // clang-format off
    const Row rows[] = {
        {"21x14, towards the opponent goal",  0, -3, 0, 0, 1, kAll, 0},
        {"30x20, towards the opponent goal",  1, -6, 0, 0, 1, kAll, 1},
        {"21x14, towards our own goal",       0, 2, 1, 180, 1, kAll, 0},
        {"30x20, towards our own goal",       1, 2, 1, 180, 1, kAll, 1},
        {"30x20, distances 5 % long",         1, -6, 0, 0, 1.05, kAll, 1},
        {"21x14, distances 5 % short",        0, -3, 0, 0, 0.95, kAll, 0},
        {"30x20, near the touch line",        1, 0, 8, 0, 1, kAll, 1},
        {"21x14, from the corner",            0, -9.5, -6, 30, 1, kAll, 0},
        {"the two posts alone cannot tell",   1, -6, 0, 180, 1, kPostsOnly, -1},
        {"nothing in view",                   1, -6, 0, 0, 1, kNone, -1},
        {"a field that is neither",           0, -3, 0, 0, 1.2, kAll, -1},
    };
    // clang-format on
    for (const Row& row : rows) {
        SeeLandmarksFrom(kKnownFields[row.field], row.x, row.y, row.heading, row.distanceFactor);
        std::map<VisionObject, VisionSense>& vision = messageParser.visionSenseMap;
        if (row.keep == kNone) vision.clear();
        if (row.keep == kPostsOnly) {
            for (VisionObject o : {VO_F1L, VO_F2L, VO_F1R, VO_F2R}) vision.erase(o);
        }
        EXPECT_EQ(RecogniseField(vision), row.recognised) << row.what;
    }
}

TEST_F(FieldDerived, TheFieldIsSettledOnceAndNeverFlips) {
    messageParser.myTeamIndex = TI_LEFT;
    WorldModel w;
    SeeLandmarksFrom(kKnownFields[1], -6, 0, 0, 1);
    int settledAt = 0;
    for (int cycle = 1; cycle <= 200 && !settledAt; ++cycle) {
        testing::internal::CaptureStdout();
        w.UpdateWorldModel();
        const std::string said = testing::internal::GetCapturedStdout();
        if (!w.fieldSettled) continue;
        settledAt = cycle;
        EXPECT_NE(said.find("field:30x20 (recognised from the landmarks)"), std::string::npos) << said;
    }
    // Two seconds of the view, and the landmarks stand where 30 x 20 puts them.
    EXPECT_EQ(settledAt, 100);
    EXPECT_EQ(w.GetFieldLength(), 30);
    EXPECT_EQ(w.flagPositions.at(VO_F1R).x(), 15);
    EXPECT_NEAR(w.GetMyCoordinate().x(), -6, 0.05);
    // Whatever the landmarks seem to say later, the field stays.
    SeeLandmarksFrom(kStandardField, -3, 0, 0, 1);
    for (int cycle = 0; cycle < 300; ++cycle) w.UpdateWorldModel();
    EXPECT_EQ(w.GetFieldLength(), 30);
    EXPECT_EQ(w.GetFieldWidth(), 20);
}

TEST_F(FieldDerived, StrayViewsDelayTheFieldAndTheCommandLineWins) {
    messageParser.myTeamIndex = TI_LEFT;
    WorldModel w;
    // A view that looks like the other field now and then must be outweighed
    // ten to one.
    testing::internal::CaptureStdout();
    SeeLandmarksFrom(kKnownFields[1], -6, 0, 0, 1);
    for (int cycle = 0; cycle < 20; ++cycle) w.UpdateWorldModel();
    SeeLandmarksFrom(kStandardField, -3, 0, 0, 1);
    for (int cycle = 0; cycle < 199; ++cycle) w.UpdateWorldModel();
    EXPECT_FALSE(w.fieldSettled);
    w.UpdateWorldModel();
    EXPECT_TRUE(w.fieldSettled);
    EXPECT_EQ(w.GetFieldLength(), 21);
    testing::internal::GetCapturedStdout();

    WorldModel told;
    told.SetFieldSize(kStandardField);
    SeeLandmarksFrom(kKnownFields[1], -6, 0, 0, 1);
    for (int cycle = 0; cycle < 300; ++cycle) told.UpdateWorldModel();
    EXPECT_EQ(told.GetFieldLength(), 21);
}

// A player of a 0.7 server started without --field= is placed for the
// standard field at its first cycle; once the landmarks settle the larger
// field before kick-off it places itself again, and only then.
TEST_F(FieldDerived, PlacedAgainWhenTheLandmarksSettleTheLargerField) {
    BehaviorScene scene(6);
    wm.gameMode = PM_BEFORE_KICK_OFF;
    testing::internal::CaptureStdout();
    EXPECT_EQ(behavior.Think().rfind("(beam -9 -1.5 0)", 0), 0u);
    EXPECT_EQ(behavior.Think().find("(beam"), std::string::npos);
    wm.SetFieldSize(kLargeField);
    EXPECT_EQ(behavior.Think().rfind("(beam -12.8571 -2.14286 0)", 0), 0u);
    EXPECT_EQ(behavior.Think().find("(beam"), std::string::npos);
    testing::internal::GetCapturedStdout();
}

// Real vision of rcssserver3d 0.6.5, noise and all: the field is told
// apart as its own and never as the larger one.
TEST_F(FieldDerived, RecordedVisionOfTheStandardFieldSettlesIt) {
    for (const std::string& set : FixtureSets()) {
        ResetPerception();
        WorldModel w;
        int settledAt = 0;
        const std::vector<std::string> lines = FixtureMessages(set);
        testing::internal::CaptureStdout();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            messageParser.ParseMsg(lines[i]);
            w.UpdateWorldModel();
            if (w.fieldSettled && !settledAt) settledAt = int(i) + 1;
        }
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(w.fieldSettled) << set;
        EXPECT_EQ(w.GetFieldLength(), 21) << set << " settled at message " << settledAt;
        EXPECT_EQ(w.GetFieldWidth(), 14) << set;
        EXPECT_LT(settledAt, 300) << set;
    }
}

}  // namespace
