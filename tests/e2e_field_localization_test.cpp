// The player's self-localization on the practice field: put at known poses
// on both sides, with exact vision, it knows where it stands.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/field_player.h"
#include "worldmodel/worldmodel.h"

namespace {

struct Pose {
    double x, y, heading;  // in the player's own frame
};

// The placements in the field frame for a team on the given side.
std::vector<std::string> Placements(const std::vector<Pose>& poses, bool right, int first, int every) {
    std::vector<std::string> args;
    for (std::size_t k = 0; k < poses.size(); ++k) {
        double x = poses[k].x, y = poses[k].y, h = poses[k].heading;
        OwnToField(right ? 2 : 1, x, y, h);
        args.push_back("--place=" + std::string(right ? "1" : "0") + ":" + std::to_string(x) + "," + std::to_string(y) +
                       "," + std::to_string(h) + "@" + std::to_string(first + every * static_cast<int>(k)));
    }
    return args;
}

double AngleBetween(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

void ExpectLocalizedAt(const std::vector<Pose>& poses, bool right) {
    const int first = 30, every = 15;
    FieldWithPlayer game(Placements(poses, right, first, every), 2, "-3,0,0", right);
    for (std::size_t k = 0; k < poses.size(); ++k) {
        // Two images after the move.
        game.PlayTo(first + every * static_cast<int>(k) + 7);
        const Pose& p = poses[k];
        const Vector3 at = wm.GetMyCoordinate();
        float heading = 0;
        EXPECT_TRUE(wm.GetMyBodyAngleToXAxis(heading)) << k;
        EXPECT_NEAR(at.x(), p.x, 0.05) << "pose " << k << (right ? " on the right" : " on the left");
        EXPECT_NEAR(at.y(), p.y, 0.05) << "pose " << k << (right ? " on the right" : " on the left");
        EXPECT_LT(AngleBetween(heading, p.heading), 1.0)
            << "pose " << k << ": heading " << heading << " for " << p.heading;
    }
}

const std::vector<Pose> kPoses = {
    {-3, 0, 0}, {2, -3, 20}, {-6, 4, -30}, {5, 2, 170}, {-8, -5, 90}, {7.5, -5.5, 20},
};

}  // namespace

TEST(PlayerOnTheField, LocalizesAtKnownPosesOnTheLeft) { ExpectLocalizedAt(kPoses, false); }

TEST(PlayerOnTheField, LocalizesAtKnownPosesOnTheRight) { ExpectLocalizedAt(kPoses, true); }
