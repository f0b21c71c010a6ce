// The values every subsystem shares about what the robot senses: the joints,
// feet, seen objects, play modes and sides, and the records the perception
// handlers fill. The numeric values of the enumerations are part of the
// contract: the world model, motion and behavior store and compare them.
// Each is based on int, so that any number stored in one (a play mode the
// table does not name, say) is a value it can hold.
#pragma once

#include <string>

// The NAO's 22 hinge joints, one row each: enumerator, the name the server
// uses when it reports the joint angle (perceptor), the name it expects when
// it is told a joint speed (effector), and the stem of the command functions
// of MessageProcessing. Everything that lists joints is generated from this
// one table, in this order, which is also the order of the enumeration.
#define KVTN_JOINT_TABLE(X)               \
    X(JID_HEAD_1, "hj1", "he1", Head_1)   \
    X(JID_HEAD_2, "hj2", "he2", Head_2)   \
    X(JID_LLEG_1, "llj1", "lle1", Lleg_1) \
    X(JID_RLEG_1, "rlj1", "rle1", Rleg_1) \
    X(JID_LLEG_2, "llj2", "lle2", Lleg_2) \
    X(JID_RLEG_2, "rlj2", "rle2", Rleg_2) \
    X(JID_LLEG_3, "llj3", "lle3", Lleg_3) \
    X(JID_RLEG_3, "rlj3", "rle3", Rleg_3) \
    X(JID_LLEG_4, "llj4", "lle4", Lleg_4) \
    X(JID_RLEG_4, "rlj4", "rle4", Rleg_4) \
    X(JID_LLEG_5, "llj5", "lle5", Lleg_5) \
    X(JID_RLEG_5, "rlj5", "rle5", Rleg_5) \
    X(JID_LLEG_6, "llj6", "lle6", Lleg_6) \
    X(JID_RLEG_6, "rlj6", "rle6", Rleg_6) \
    X(JID_LARM_1, "laj1", "lae1", Larm_1) \
    X(JID_RARM_1, "raj1", "rae1", Rarm_1) \
    X(JID_LARM_2, "laj2", "lae2", Larm_2) \
    X(JID_RARM_2, "raj2", "rae2", Rarm_2) \
    X(JID_LARM_3, "laj3", "lae3", Larm_3) \
    X(JID_RARM_3, "raj3", "rae3", Rarm_3) \
    X(JID_LARM_4, "laj4", "lae4", Larm_4) \
    X(JID_RARM_4, "raj4", "rae4", Rarm_4)

enum JointID : int {
#define KVTN_JOINT_ENUMERATOR(id, perceptor, effector, stem) id,
    KVTN_JOINT_TABLE(KVTN_JOINT_ENUMERATOR)
#undef KVTN_JOINT_ENUMERATOR
};

constexpr int kJointCount = JID_RARM_4 + 1;

// One row of the joint table as data, for code that walks all joints.
struct JointNames {
    JointID id;
    const char* perceptor;
    const char* effector;
};

constexpr JointNames kJointNames[kJointCount] = {
#define KVTN_JOINT_ROW(id, perceptor, effector, stem) {id, perceptor, effector},
    KVTN_JOINT_TABLE(KVTN_JOINT_ROW)
#undef KVTN_JOINT_ROW
};

enum FootID : int { FID_LEFT = 0, FID_RIGHT = 1 };

// Everything vision can report. Flags and goal posts keep their absolute
// names (F1L is always on the left team's half); players get keys built from
// "P", "tm"/"op" and the uniform number, which the server never sends itself.
enum VisionObject : int {
    VO_F1L = 0,
    VO_F2L = 1,
    VO_F1R = 2,
    VO_F2R = 3,
    VO_G1L = 4,
    VO_G2L = 5,
    VO_G1R = 6,
    VO_G2R = 7,
    VO_BALL = 8,
    VO_TEAMMATE_1 = 9,
    VO_TEAMMATE_2,
    VO_TEAMMATE_3,
    VO_TEAMMATE_4,
    VO_TEAMMATE_5,
    VO_TEAMMATE_6,
    VO_TEAMMATE_7,
    VO_TEAMMATE_8,
    VO_TEAMMATE_9,
    VO_TEAMMATE_10,
    VO_TEAMMATE_11 = 19,
    VO_OPPONENT_1 = 20,
    VO_OPPONENT_2,
    VO_OPPONENT_3,
    VO_OPPONENT_4,
    VO_OPPONENT_5,
    VO_OPPONENT_6,
    VO_OPPONENT_7,
    VO_OPPONENT_8,
    VO_OPPONENT_9,
    VO_OPPONENT_10,
    VO_OPPONENT_11 = 30,
    VO_NONE = 31,  // no object; the world model's value, never the parser's
    VO_LINE = 32,
};

// The play mode seen from our team. The server names sides; the parser
// turns "left"/"right" into "our"/"their" by the side we play on. 10 and 11
// are not used.
enum TPlayMode : int {
    PM_BEFORE_KICK_OFF = 0,
    PM_OUR_KICK_OFF = 1,
    PM_THEIR_KICK_OFF = 2,
    PM_PLAY_ON = 3,
    PM_OUR_KICK_IN = 4,
    PM_THEIR_KICK_IN = 5,
    PM_OUR_CORNER_KICK = 6,
    PM_THEIR_CORNER_KICK = 7,
    PM_OUR_GOAL_KICK = 8,
    PM_THEIR_GOAL_KICK = 9,
    PM_GAME_OVER = 12,
    PM_WE_SCORED = 13,
    PM_THEY_SCORED = 14,
    PM_OUR_FREE_KICK = 15,
    PM_THEIR_FREE_KICK = 16,
    PM_NONE = 17,
};

enum TTeamIndex : int { TI_NONE = 0, TI_LEFT = 1, TI_RIGHT = 2 };

// Sensor records: plain values, 32-bit floats as the server sends them.

struct HingeJointSense {
    float angle = 0;  // degrees
};

struct GYRSensor {
    float x = 0, y = 0, z = 0;  // degrees per second about the body axes
};

// The torso's accelerometer, m/s² in the torso's frame (x right, y forward,
// z up). At rest it reads the ground's push against gravity: (0, 0, 9.81)
// standing, +y lying on the back, -y lying face down.
struct ACCSensor {
    float x = 0, y = 0, z = 0;
};

struct FRPerceptor {
    struct Triple {
        float x = 0, y = 0, z = 0;
    };
    Triple c;  // where the force acts on the sole, metres
    Triple f;  // the force, newtons
};

// One seen point, in the camera's polar frame exactly as sent.
struct VisionSense {
    float distance = 0;  // metres
    float theta = 0;     // horizontal angle, degrees, positive to the left
    float phi = 0;       // vertical angle, degrees
    bool isValid = false;
    float timeSeen = 0;  // stamped by the world model, not the parser
};

struct PlayerVisionInfo {
    std::string team;
    int id = 0;
    float timeSeen = 0;  // stamped by the world model
    VisionSense head;
    VisionSense rlowerarm;
    VisionSense llowerarm;
    VisionSense rfoot;
    VisionSense lfoot;
};
