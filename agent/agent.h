// Agent: the receive-think-act cycle, registration and reply pacing.
#pragma once

class Agent {
public:
};

extern Agent agent;
