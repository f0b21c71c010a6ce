// Angle: one whole-body pose, 22 joint angles in degrees.
//
// The slots follow the NAO's kinematic chains rather than the joint ids:
// head yaw, then the right arm and right leg, then head pitch, the left arm
// and the left leg. Key-frame tables are written in this order, so a row of
// a table reads like the robot from its right side to its left.
#pragma once

#include "perception/types.h"

enum AngleSlot {
    AS_HJ1 = 0,
    AS_RAJ1,
    AS_RAJ2,
    AS_RAJ3,
    AS_RAJ4,
    AS_RLJ1,
    AS_RLJ2,
    AS_RLJ3,
    AS_RLJ4,
    AS_RLJ5,
    AS_RLJ6,
    AS_HJ2,
    AS_LAJ1,
    AS_LAJ2,
    AS_LAJ3,
    AS_LAJ4,
    AS_LLJ1,
    AS_LLJ2,
    AS_LLJ3,
    AS_LLJ4,
    AS_LLJ5,
    AS_LLJ6,
    AS_COUNT
};

// The joint held in each slot.
constexpr JointID kSlotJoint[AS_COUNT] = {
    JID_HEAD_1, JID_RARM_1, JID_RARM_2, JID_RARM_3, JID_RARM_4, JID_RLEG_1, JID_RLEG_2, JID_RLEG_3,
    JID_RLEG_4, JID_RLEG_5, JID_RLEG_6, JID_HEAD_2, JID_LARM_1, JID_LARM_2, JID_LARM_3, JID_LARM_4,
    JID_LLEG_1, JID_LLEG_2, JID_LLEG_3, JID_LLEG_4, JID_LLEG_5, JID_LLEG_6,
};

struct Angle {
    float slot[AS_COUNT];

    // The angle this pose gives a joint, whichever slot holds it.
    float Of(JointID joint) const;
};
