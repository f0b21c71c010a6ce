/*
 * Resets the global player objects between tests and turns a reply's joint commands back into
 * names and numbers. ParseJointCommands does the reading; EffectorOrder and CommandValue both go
 * through it without asking for ok, so on malformed text they work with the commands before the
 * bad spot.
 */
#include "tests/support/motion_support.h"

#include <cmath>
#include <cstdlib>

#include "behavior/agentstrategy.h"
#include "motion/CalculateHandleBallCoordinate.h"
#include "motion/generalwalk.h"
#include "motion/readdata.h"
#include "perception/parsemessage.h"
#include "worldmodel/worldmodel.h"

void ResetPlayerState() {
    messageParser.jointSenseMap.clear();
    messageParser.gyrSense = GYRSensor();
    messageParser.visionSenseMap.clear();
    messageParser.teammateVisionMap.clear();
    messageParser.opponentVisionMap.clear();
    wm = WorldModel();
    readData = ReadData();
    generalWalker = GeneralWalk();
    handleBall = HandleBallCoordinate();
    behavior = SoccerbotBehavior();
}

void SetMeasuredAngle(JointID joint, float degrees) { messageParser.jointSenseMap[joint].angle = degrees; }

// In "(lae1 0.5)(lae2 -0)" the first space is at 5 and the first bracket closes at 9, giving
// "lae1" and "0.5"; the next command starts at 10. A space beyond the bracket belongs to a later
// command, so "(lae1)(lae2 0)" fails at once.
std::vector<JointCommandText> ParseJointCommands(const std::string& text, bool* ok) {
    std::vector<JointCommandText> commands;
    if (ok) *ok = true;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t close = text.find(')', at);
        const std::size_t space = text.find(' ', at);
        if (text[at] != '(' || close == std::string::npos || space == std::string::npos || space > close) {
            if (ok) *ok = false;
            break;
        }
        JointCommandText c;
        c.effector = text.substr(at + 1, space - at - 1);
        c.value = text.substr(space + 1, close - space - 1);
        char* end = nullptr;
        c.number = std::strtod(c.value.c_str(), &end);
        // strtod stops at the first character it cannot use, so "0.5x" leaves end on the x. An
        // empty value would leave end on the terminator, hence its own test.
        if (c.value.empty() || *end != '\0') {
            if (ok) *ok = false;
            break;
        }
        commands.push_back(c);
        at = close + 1;
    }
    return commands;
}

std::vector<std::string> EffectorOrder(const std::string& text) {
    std::vector<std::string> names;
    for (const auto& c : ParseJointCommands(text)) names.push_back(c.effector);
    return names;
}

double CommandValue(const std::string& text, const std::string& effector) {
    for (const auto& c : ParseJointCommands(text))
        if (c.effector == effector) return c.number;
    return std::nan("");
}
