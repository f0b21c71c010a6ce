// MessageProcessing: writes joint-speed and say commands as the server expects them.
//
// One function pair per hinge joint, generated from the joint table: the
// radian form writes "(<effector> <speed>)" with the speed in rad/s, the
// degree form converts first. Nothing is sent from here; callers concatenate
// the texts into the cycle's reply.
#pragma once

#include <string>

#include "perception/types.h"

class MessageProcessing {
public:
#define KVTN_JOINT_COMMANDS(id, perceptor, effector, stem) \
    std::string HJ##stem##Rad(float value);                \
    std::string HJ##stem##Deg(float value);
    KVTN_JOINT_TABLE(KVTN_JOINT_COMMANDS)
#undef KVTN_JOINT_COMMANDS

    // The command for any joint by its id; the named functions above use it.
    std::string JointCommand(JointID id, float radPerSecond);
    // The same command appended to a cycle's commands: a key-frame or gait
    // step writes twenty of them into one string without a string each.
    void AppendJointCommand(std::string& commands, JointID id, float radPerSecond);

    // Angles use pi as 3.141592, as everywhere in the player.
    float Deg2Rad(float x);
    float Rad2Deg(float x);
    // Hands the number's text back unchanged: the digit count is not applied.
    std::string InterceptData(std::string text, int digits);
    std::string Say(std::string text);
};

// A float written exactly as a default-formatted C++ stream writes it:
// at most 6 significant digits, no trailing zeros, exponent form where the
// stream uses it, "-0" for negative zero.
std::string FormatFloat(float value);

// Room for a command to every joint, so that a cycle's commands grow into
// one allocation: "(rle6 -1.23457e+06)" is the longest a command gets.
constexpr std::size_t kJointCommandsCapacity = kJointCount * 20;

extern MessageProcessing mp;
