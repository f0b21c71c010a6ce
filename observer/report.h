// The observer's report of a game: a text for people and JSON for scripts,
// both from the same figures.
#pragma once

#include <string>
#include <vector>

#include "observer/matchobserver.h"

// How the observation ended, as the JSON names it.
enum class RunEnd { kDuration, kGameOver, kClosed, kTimeout, kInterrupted };

const char* RunEndName(RunEnd end);

// One team's figures, over its robots' whole time on the field.
struct TeamFigures {
    int robots = 0;
    int falls = 0;
    double fallsPerRobotMinute = 0;
    double lyingShare = 0;  // of the robots' observed time
    double getupMedian = 0;
    double getupWorst = 0;
    double longestLying = 0;  // the longest stretch on the ground, finished or not
    int goals = 0;
};

TeamFigures FiguresOf(const MatchObserver& observer, Side side);

std::string TextReport(const MatchObserver& observer, RunEnd end, double wallSeconds, const std::string& note);
std::string JsonReport(const MatchObserver& observer, RunEnd end, double wallSeconds);
// One line: game time, play mode, score, simulated and wall time, real-time
// factor, robots on the field, falls so far.
std::string ProgressLine(const MatchObserver& observer, double wallSeconds);
