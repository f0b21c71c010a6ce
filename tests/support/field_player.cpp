/*
 * Runs one agent against a Field by plain calls. The constructor renews the global state,
 * configures the agent and only then registers robots; each Cycle steps the field, hands our
 * robot's message to the agent and returns the reply to the field.
 */
#include "tests/support/field_player.h"

#include "agent/agent.h"
#include "perception/parsemessage.h"
#include "tests/support/motion_support.h"

namespace {
FieldOptions Parsed(const std::vector<std::string>& args) {
    FieldOptions o;
    std::string error;
    ParseFieldOptions(args, o, error);
    return o;
}
}  // namespace

FieldWithPlayer::FieldWithPlayer(const std::vector<std::string>& fieldOptions, int unum, const std::string& beam,
                                 bool opponentFirst)
    : field(Parsed(fieldOptions)) {
    ResetPlayerState();
    // ResetPlayerState clears only some of the parser's tables; this replaces the whole parser.
    messageParser = ParseMessage();
    agent = Agent();
    if (!beam.empty()) agent.SetBeamPos(beam);
    agent.SetPlayerID(std::to_string(unum));
    if (opponentFirst) {
        field.AddRobot();
        field.Receive(0, "(init (unum 1)(teamname OTHER))");
        // The opponent took index 0.
        me = 1;
    }
    field.AddRobot();
}

std::string FieldWithPlayer::Cycle() {
    field.Step();
    lastMessage = field.Perception(me);
    for (std::size_t i = 0; i < field.robots.size(); ++i)
        if (i != me) field.Perception(i);
    const std::string reply = agent.ProcessMessage(lastMessage);
    field.Receive(me, reply);
    return reply;
}

// The reply is empty when the field has already reached the cycle.
std::string FieldWithPlayer::PlayTo(int cycle) {
    std::string reply;
    while (field.cycle < cycle) reply = Cycle();
    return reply;
}
