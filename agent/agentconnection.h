// AgentConnection: the TCP link to the simulation server and its length-prefixed framing.
#pragma once

class AgentConnection {
public:
};

extern AgentConnection agentConnection;
