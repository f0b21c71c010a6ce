/*
 * Finds a joint's angle in a pose through kSlotJoint inverted at compile time.
 */
#include "motion/angle.h"

namespace {
struct SlotOfJoint {
    int slot[kJointCount];
    constexpr SlotOfJoint() : slot() {
        // A joint missing from kSlotJoint would keep 0, head yaw's slot.
        for (int s = 0; s < AS_COUNT; ++s) slot[kSlotJoint[s]] = s;
    }
};
constexpr SlotOfJoint kSlotOfJoint;
}  // namespace

float Angle::Of(JointID joint) const { return slot[kSlotOfJoint.slot[joint]]; }
