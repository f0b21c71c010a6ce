// The player's entry point: one process drives one simulated NAO.
#include <iostream>

#include "agent/agent.h"
#include "agent/agentconnection.h"
#include "agent/options.h"

int main(int argc, char** argv) {
    std::cout << "KVTN^^^^^";
    switch (ReadOptions(argc, argv, std::cout, std::cerr)) {
        case kOptionsHelp: return 0;
        case kOptionsRejected: std::cout << std::endl; return 2;
        case kOptionsStart: break;
    }
    if (!agentConnection.ConnectToServer()) return 1;
    agentConnection.PutMessage(agent.CreateAgent());
    agent.Run();
    agent.Done();
    return 0;
}
