/*
 * Turns the state of a MatchObserver into a text report, a JSON report and a one-line progress
 * message. These functions only read the observer and keep nothing between calls, so they can run
 * in the middle of a game or after it. TextReport and JsonReport both take their team lines from
 * FiguresOf, which works the figures out afresh from the robots' records and the goal list, so the
 * two agree when called on the same state. The JSON is joined by hand: Num, JsonString and
 * JsonContact produce the values, and the code around them is responsible for each comma and
 * bracket.
 */
#include "observer/report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "practice/report.h"

namespace {

// Indexed by the value of RunEnd, so the order here must follow the enumerators; a new one needs
// its name at the same position.
constexpr const char* kEndNames[] = {"duration", "game_over", "closed", "timeout", "interrupted"};

const char* SideName(Side side) { return side == Side::kLeft ? "left" : "right"; }

// The format must take exactly one double. A result longer than 63 characters is cut.
std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// JSON numbers: finite, with enough digits for centimetres and hundredths
// of a second.
std::string Num(double value) { return Format("%.3f", value); }

// A string from the wire as a JSON string: team names are plain words, but
// a damaged message may bring anything.
std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        // These two would end the string early or start an escape, so a backslash goes before
        // them: a"b becomes a\"b.
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Simulated seconds per wall second: 300 s simulated in 100 s give 3. It is 0 while no wall time
// has passed, which avoids the division by zero.
double RealTimeFactor(const MatchObserver& o, double wallSeconds) {
    return wallSeconds > 0 ? o.simTime / wallSeconds : 0;
}

// The nearest robot of a contact, null when there was none.
std::string JsonContact(const Contact& c) {
    // A distance that is not finite marks a contact without a robot. JSON cannot write infinity,
    // so the whole object becomes null and the other fields are not looked at.
    if (!std::isfinite(c.distance)) return "null";
    return "{\"distance\": " + Num(c.distance) + ", \"side\": \"" + SideName(c.side) +
           "\", \"unum\": " + std::to_string(c.unum) + ", \"lying\": " + (c.lying ? "true" : "false") + "}";
}

}  // namespace

const char* RunEndName(RunEnd end) { return kEndNames[static_cast<int>(end)]; }

// Sums over the side's robots first and divides afterwards, so a robot seen for longer weighs
// more. Two robots seen for 600 s each with 3 falls between them give 3 / (1200 / 60) = 0.15 falls
// per robot-minute; 60 s of lying in all give a share of 0.05.
TeamFigures FiguresOf(const MatchObserver& o, Side side) {
    TeamFigures t;
    double observed = 0, lying = 0;
    std::vector<double> getups;
    for (const RobotRecord& r : o.robots) {
        if (r.side != side) continue;
        ++t.robots;
        t.falls += r.falls;
        observed += r.secondsObserved;
        lying += MatchObserver::LyingSeconds(r);
        for (const Getup& g : r.getups) getups.push_back(g.seconds);
        // A robot still down has no get-up for this fall yet, so its stretch is measured up to
        // when it was last seen. It counts for the longest lying only, not for the median or the
        // worst get-up.
        if (r.fall.down) t.longestLying = std::max(t.longestLying, r.lastSeen - r.fall.downSince);
    }
    for (double g : getups) t.longestLying = std::max(t.longestLying, g);
    // Without observed time both rates stay 0 instead of dividing by zero.
    if (observed > 0) {
        t.fallsPerRobotMinute = t.falls / (observed / 60);
        t.lyingShare = lying / observed;
    }
    t.getupMedian = Median(getups);
    // max_element of an empty list returns its end, which must not be read.
    t.getupWorst = getups.empty() ? 0 : *std::max_element(getups.begin(), getups.end());
    // Counted from the goals recorded, not from the score, so the two can differ in a report.
    t.goals =
        static_cast<int>(std::count_if(o.goals.begin(), o.goals.end(), [&](const Goal& g) { return g.side == side; }));
    return t;
}

std::string TextReport(const MatchObserver& o, RunEnd end, double wallSeconds, const std::string& note) {
    std::string out = "match observer: ended (" + std::string(RunEndName(end)) + ") at game time " +
                      Format("%.2f", o.gameTime) + " s, play mode " + o.PlayModeName() + "\n";
    if (!note.empty()) out += note + "\n";
    out += "simulated " + Format("%.2f", o.simTime) + " s in " + Format("%.1f", wallSeconds) +
           " s wall time, real-time factor " + Format("%.2f", RealTimeFactor(o, wallSeconds)) + "\n";
    out += "field " + Format("%g", o.fieldLength) + " x " + Format("%g", o.fieldWidth) + " m, goals " +
           Format("%g", o.goalWidth) + " m wide\n";
    // A team whose name is not known is shown by its side.
    out += "score: " + (o.teamLeft.empty() ? std::string("left") : o.teamLeft) + " " + std::to_string(o.scoreLeft) +
           " : " + std::to_string(o.scoreRight) + " " + (o.teamRight.empty() ? std::string("right") : o.teamRight) +
           "\n";
    out += "goals:";
    if (o.goals.empty()) out += " none";
    for (const Goal& g : o.goals) out += std::string(" ") + SideName(g.side) + " at " + Format("%.2f", g.gameTime);
    out += "\n";
    if (o.damagedMessages > 0) out += std::to_string(o.damagedMessages) + " monitor message(s) could not be used\n";
    // Holds one table row or team line at a time; snprintf cuts what does not fit. The column
    // widths of the header must match those of the robot rows below.
    char line[200];
    std::snprintf(line, sizeof line, "%-9s %5s %8s %8s %9s %9s %10s  %s\n", "robot", "falls", "lying s", "seen s",
                  "walked m", "at ball", "lying now", "get-ups (game time: seconds)");
    out += line;
    for (const RobotRecord& r : o.robots) {
        const std::string who = std::string(SideName(r.side)) + " " + std::to_string(r.unum);
        // A negative value means that the robot has not reached the ball.
        const std::string reach = r.firstBallReach < 0 ? "-" : Format("%.2f", r.firstBallReach);
        std::snprintf(line, sizeof line, "%-9s %5d %8.2f %8.2f %9.2f %9s %10s ", who.c_str(), r.falls,
                      MatchObserver::LyingSeconds(r), r.secondsObserved, r.odometer.metres, reach.c_str(),
                      r.fall.down ? "yes" : "no");
        out += line;
        // The get-ups are appended to the report itself, not written into the row's buffer,
        // because their number has no limit. " 12.50:1.80" is a get-up at game time 12.5 s that
        // took 1.8 s.
        if (r.getups.empty()) out += " -";
        for (const Getup& g : r.getups) out += " " + Format("%.2f", g.gameTime) + ":" + Format("%.2f", g.seconds);
        out += "\n";
    }
    for (Side side : {Side::kLeft, Side::kRight}) {
        const TeamFigures t = FiguresOf(o, side);
        // A side without robots is still listed if it has a goal.
        if (t.robots == 0 && t.goals == 0) continue;
        std::snprintf(line, sizeof line,
                      "team %s: %d robots, %d falls (%.2f per robot-minute), lying %.1f%% of the time, get-up "
                      "median %.2f s, worst %.2f s, longest lying %.2f s, %d goals\n",
                      SideName(side), t.robots, t.falls, t.fallsPerRobotMinute, 100 * t.lyingShare, t.getupMedian,
                      t.getupWorst, t.longestLying, t.goals);
        out += line;
    }
    return out;
}

// In the lists the comma goes before every element but the first, so an empty list still comes out
// as valid JSON. The keys are what scripts read, so renaming one breaks them. The end note and the
// count of damaged messages appear in the text report only.
std::string JsonReport(const MatchObserver& o, RunEnd end, double wallSeconds) {
    std::string out = "{\n";
    out += "  \"field\": {\"length\": " + Num(o.fieldLength) + ", \"width\": " + Num(o.fieldWidth) +
           ", \"goal_width\": " + Num(o.goalWidth) + "},\n";
    out += "  \"end\": \"" + std::string(RunEndName(end)) + "\",\n";
    out += "  \"game_time\": " + Num(o.gameTime) + ",\n";
    out += "  \"wall_time\": " + Num(wallSeconds) + ",\n";
    out += "  \"real_time_factor\": " + Num(RealTimeFactor(o, wallSeconds)) + ",\n";
    out += "  \"score\": {\"left\": " + std::to_string(o.scoreLeft) + ", \"right\": " + std::to_string(o.scoreRight) +
           "},\n";
    out += "  \"goals\": [";
    for (std::size_t i = 0; i < o.goals.size(); ++i) {
        out += std::string(i ? ", " : "") + "{\"side\": \"" + SideName(o.goals[i].side) +
               "\", \"game_time\": " + Num(o.goals[i].gameTime) + "}";
    }
    out += "],\n  \"robots\": [";
    for (std::size_t i = 0; i < o.robots.size(); ++i) {
        const RobotRecord& r = o.robots[i];
        out += std::string(i ? "," : "") + "\n    {\"side\": \"" + SideName(r.side) +
               "\", \"unum\": " + std::to_string(r.unum) + ", \"falls\": " + std::to_string(r.falls) +
               ", \"fall_log\": [";
        for (std::size_t f = 0; f < r.fallLog.size(); ++f) {
            const FallRecord& fall = r.fallLog[f];
            out += std::string(f ? ", " : "") + "{\"game_time\": " + Num(fall.gameTime) + ", \"x\": " + Num(fall.x) +
                   ", \"y\": " + Num(fall.y) + ", \"nearest\": " + JsonContact(fall.nearest) +
                   ", \"ball\": " + Num(fall.ballDistance) + ", \"gait\": \"" + GaitName(fall.gait) +
                   "\", \"motion\": {\"forward\": " + Num(fall.motion.forward) +
                   ", \"sideways\": " + Num(fall.motion.sideways) + ", \"turn\": " + Num(fall.motion.turn) + "}}";
        }
        out += "], \"getups\": [";
        for (std::size_t g = 0; g < r.getups.size(); ++g) {
            out += std::string(g ? ", " : "") + "{\"game_time\": " + Num(r.getups[g].gameTime) +
                   ", \"seconds\": " + Num(r.getups[g].seconds) + ", \"nearest\": " + JsonContact(r.getups[g].nearest) +
                   "}";
        }
        out += "], \"moves\": [";
        for (std::size_t m = 0; m < r.moves.size(); ++m) {
            const MoveRecord& move = r.moves[m];
            // The play mode is escaped by JsonString, while the gait and rule names go in as they
            // are and so must not contain quotes or backslashes.
            out += std::string(m ? ", " : "") + "{\"game_time\": " + Num(move.gameTime) +
                   ", \"play_mode\": " + JsonString(move.playMode) + ", \"from\": [" + Num(move.fromX) + ", " +
                   Num(move.fromY) + "], \"to\": [" + Num(move.toX) + ", " + Num(move.toY) +
                   "], \"ball\": " + Num(move.ballDistance) + ", \"ball_rank\": " + std::to_string(move.ballRank) +
                   ", \"opponent_at_ball\": " +
                   (std::isfinite(move.opponentAtBall) ? Num(move.opponentAtBall) : std::string("null")) +
                   ", \"down\": " + (move.down ? "true" : "false") + ", \"gait\": \"" + GaitName(move.gait) +
                   "\", \"rule\": \"" + MoveRuleName(move.rule) + "\"}";
        }
        out += "], \"seconds_lying\": " + Num(MatchObserver::LyingSeconds(r)) +
               ", \"seconds_observed\": " + Num(r.secondsObserved) + ", \"distance\": " + Num(r.odometer.metres) +
               ", \"first_ball_reach\": " + (r.firstBallReach < 0 ? std::string("null") : Num(r.firstBallReach)) +
               ", \"lying_at_end\": " + (r.fall.down ? "true" : "false") + ", \"fall_ways\": [";
        // Runs over the same list as "fall_log", so entry i here is the way of fall i there.
        for (std::size_t f = 0; f < r.fallLog.size(); ++f)
            out += std::string(f ? ", " : "") + "\"" + FallWayName(r.fallLog[f].way) + "\"";
        out += "], \"gait_seconds\": {";
        // The gait's value is the index into gaitSeconds, so the gaits must count from 0 to kGaits
        // - 1 without a gap. A gait never used is written too, with its 0 seconds.
        for (int g = 0; g < kGaits; ++g) {
            out += std::string(g ? ", " : "") + "\"" + GaitName(static_cast<Gait>(g)) + "\": " + Num(r.gaitSeconds[g]);
        }
        out += "}}";
    }
    // Without robots the list closes on the same line as "[]".
    out += std::string(o.robots.empty() ? "" : "\n  ") + "],\n  \"teams\": {";
    for (Side side : {Side::kLeft, Side::kRight}) {
        const TeamFigures t = FiguresOf(o, side);
        // Both teams are written even if empty, unlike in the text report, so a script finds both
        // keys. The separator relies on the left side coming first in the loop.
        out += std::string(side == Side::kLeft ? "\n" : ",\n") + "    \"" + SideName(side) +
               "\": {\"robots\": " + std::to_string(t.robots) + ", \"falls\": " + std::to_string(t.falls) +
               ", \"falls_per_robot_minute\": " + Num(t.fallsPerRobotMinute) +
               ", \"lying_share\": " + Num(t.lyingShare) + ", \"getup_median\": " + Num(t.getupMedian) +
               ", \"getup_worst\": " + Num(t.getupWorst) + ", \"longest_lying\": " + Num(t.longestLying) +
               ", \"goals\": " + std::to_string(t.goals) +
               ", \"name\": " + JsonString(side == Side::kLeft ? o.teamLeft : o.teamRight) + "}";
    }
    out += "\n  }\n}\n";
    return out;
}

// Adds up the falls of both sides. The line has no line break at its end; the caller adds it.
std::string ProgressLine(const MatchObserver& o, double wallSeconds) {
    int falls = 0;
    for (const RobotRecord& r : o.robots) falls += r.falls;
    char line[200];
    std::snprintf(line, sizeof line,
                  "game %.2f s  %s  score %d:%d  simulated %.1f s  wall %.1f s  real-time factor %.2f  robots %d  "
                  "falls %d",
                  o.gameTime, o.PlayModeName().c_str(), o.scoreLeft, o.scoreRight, o.simTime, wallSeconds,
                  RealTimeFactor(o, wallSeconds), o.RobotsOnField(), falls);
    return line;
}
