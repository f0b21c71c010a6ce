// One player of ours on the practice field, inside the test process: the
// field's message of each cycle goes to agent.ProcessMessage and the reply
// back to the field, as the server loop does, without sockets or timing.
// The player's global state is made new first, so the game starts from a
// freshly started program.
#pragma once

#include <string>
#include <vector>

#include "practice/field.h"

class FieldWithPlayer {
public:
    // agentOptions: uniform number and start position as on the player's
    // command line ("--Unum=2", "--beam=-3,0,0"). With opponentFirst a robot of
    // team OTHER registers before ours, so ours plays on the right.
    FieldWithPlayer(const std::vector<std::string>& fieldOptions, int unum, const std::string& beam,
                    bool opponentFirst = false);

    // One cycle: the field steps, our player answers its message. Returns the
    // reply.
    std::string Cycle();
    // Cycles until the field reaches the given cycle; returns the last reply.
    std::string PlayTo(int cycle);

    Field field;
    std::size_t me = 0;
    std::string lastMessage;
};
