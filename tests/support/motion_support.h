// Helpers for the motion and play-loop tests: a clean slate of the global
// subsystem objects, and joint commands read back from the reply text.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "perception/types.h"

// Puts the parser's joint table and what it sees, the world model, the
// three motion objects and the behavior back to their state at start-up.
void ResetPlayerState();

// Reports a joint angle as the server would have, in degrees.
void SetMeasuredAngle(JointID joint, float degrees);

struct JointCommandText {
    std::string effector;
    std::string value;  // exactly as written
    double number;
};
// Splits "(lae1 0.5)(lae2 -0)..." into its commands; anything that is not a
// well-formed "(name value)" list ends the parse with `ok` false.
std::vector<JointCommandText> ParseJointCommands(const std::string& text, bool* ok = nullptr);

// The effector names of a command text, in order.
std::vector<std::string> EffectorOrder(const std::string& text);

// The value sent to one effector (NaN when it is missing).
double CommandValue(const std::string& text, const std::string& effector);
