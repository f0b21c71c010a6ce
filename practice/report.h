// The summary the practice field prints at the end of a game: who registered,
// where each robot was placed, the roles the players announced, how many
// cycles each answered and how quickly.
#pragma once

#include <map>
#include <string>
#include <vector>

struct PlayerSummary {
    std::string team;  // empty: never registered
    int unum = 0;
    int side = 0;         // 1 left, 2 right
    bool placed = false;  // beamed, position in the field frame
    double x = 0, y = 0, heading = 0;
    double endX = 0, endY = 0, endHeading = 0;  // where it stood at the end
    std::map<std::string, int> said;            // every say text with how often
    int answered = 0;                           // cycles with at least one reply
    std::vector<double> latencies;              // seconds from message to first reply
};

// What the players' say messages tell of their roles: the vanguard reports
// itself ("sk" number, "I", side letter, "V"); the other field players send
// an empty say; the goalkeeper stays silent.
std::string RolesFromSayings(const std::map<std::string, int>& said, int unum);

double Median(std::vector<double> values);

struct GameSummary {
    int cycles = 0;
    bool lockstep = false;
    int goalsLeft = 0, goalsRight = 0;
};

std::string FormatReport(const GameSummary& game, const std::vector<PlayerSummary>& players);
