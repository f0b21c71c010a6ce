// The player's entry point: one process drives one simulated NAO.
#include <csignal>
#include <iostream>

#include "agent/agent.h"
#include "agent/agentconnection.h"
#include "agent/options.h"

int main(int argc, char** argv) {
    // The replies go out through Asio, which never raises SIGPIPE; standard
    // output and error may be pipes to a log reader, though, and a reader
    // that has gone must cost the lines, not the game. The player ends when
    // the server closes, with its usual message.
    std::signal(SIGPIPE, SIG_IGN);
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
