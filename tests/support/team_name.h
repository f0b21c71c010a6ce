// Vision and hearing tell teammates from opponents by the agent's team name;
// this sets it for the lifetime of a test and restores it afterwards.
#pragma once

#include <string>

#include "agent/agent.h"

class TeamNameForTest {
public:
    explicit TeamNameForTest(const std::string& name) : saved(agent.GetTeamName()) { agent.SetTeamName(name); }
    ~TeamNameForTest() { agent.SetTeamName(saved); }
    TeamNameForTest(const TeamNameForTest&) = delete;
    TeamNameForTest& operator=(const TeamNameForTest&) = delete;

private:
    std::string saved;
};
