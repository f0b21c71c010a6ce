/*
 * Builds the text of the final report from plain summaries, without access to the game or the
 * connections. FormatReport writes a headline and then a block of lines for each player, in the
 * order given. For the roles it relies on RolesFromSayings, which sorts the recorded say texts
 * into kinds, and for the typical reply time on Median.
 */
#include "practice/report.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

// Tests only the beginning of the text: "sk7ILV" passes with anything after it, while "skILV"
// fails because i > 2 demands at least one digit.
bool IsVanguardReport(const std::string& text) {
    std::size_t i = 2;
    if (text.compare(0, 2, "sk") != 0) return false;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    return i > 2 && i + 2 < text.size() && text[i] == 'I' && (text[i + 1] == 'L' || text[i + 1] == 'R') &&
           text[i + 2] == 'V';
}

}  // namespace

// Texts of one kind may differ in their tails, so their counts are added up: "sk7ILVa" sent 3
// times and "sk7ILVb" twice give "vanguard (5 cycles)". Texts of neither kind are ignored, and a
// player that held both roles gets both, joined by a comma.
std::string RolesFromSayings(const std::map<std::string, int>& said, int unum) {
    int vanguard = 0, supporting = 0;
    for (const auto& [text, count] : said) {
        if (IsVanguardReport(text)) {
            vanguard += count;
        } else if (text.empty()) {
            supporting += count;
        }
    }
    std::string roles;
    auto add = [&](const std::string& role, int count) {
        if (count == 0) return;
        if (!roles.empty()) roles += ", ";
        roles += role + " (" + std::to_string(count) + " cycles)";
    };
    add("vanguard", vanguard);
    add("supporter", supporting);
    // Reached with nothing only when neither kind was sent; number 1 is then taken for the
    // goalkeeper.
    if (roles.empty()) roles = unum == 1 ? "goalie (silent)" : "none announced";
    return roles;
}

// Works on a copy, because nth_element reorders it. For an even count, the largest value before
// mid is the lower middle one: {4, 1, 3, 2} gives (3 + 2) / 2 = 2.5. An empty list gives 0.
double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    const auto mid = values.begin() + values.size() / 2;
    std::nth_element(values.begin(), mid, values.end());
    if (values.size() % 2 == 1) return *mid;
    return (*mid + *std::max_element(values.begin(), mid)) / 2;
}

std::string FormatReport(const GameSummary& game, const std::vector<PlayerSummary>& players) {
    const int cycles = game.cycles;
    std::string out = "practice field: " + std::to_string(cycles) + " cycles, " +
                      (game.lockstep ? "lock-step" : "real time") + ", " + std::to_string(players.size()) +
                      " player(s), goals " + std::to_string(game.goalsLeft) + ":" + std::to_string(game.goalsRight) +
                      "\n";
    char line[512];
    for (std::size_t i = 0; i < players.size(); ++i) {
        const PlayerSummary& p = players[i];
        if (p.team.empty()) {
            std::snprintf(line, sizeof line, "player %zu: never registered\n", i);
        } else {
            std::snprintf(line, sizeof line, "player %zu: team %s number %d, %s side\n", i, p.team.c_str(), p.unum,
                          p.side == 2   ? "right"
                          : p.side == 1 ? "left"
                                        : "no");
        }
        out += line;
        if (p.placed) {
            std::snprintf(line, sizeof line, "  placed at (%.2f, %.2f) facing %.0f degrees\n", p.x, p.y, p.heading);
        } else {
            std::snprintf(line, sizeof line, "  never placed\n");
        }
        out += line;
        std::snprintf(line, sizeof line, "  ends at (%.2f, %.2f) facing %.0f degrees\n", p.endX, p.endY, p.endHeading);
        out += line;
        out += "  roles: " + RolesFromSayings(p.said, p.unum) + "\n";
        // max_element of an empty list has nothing to point at, so a player that never answered
        // gets 0, as Median gives too.
        const double worst = p.latencies.empty() ? 0 : *std::max_element(p.latencies.begin(), p.latencies.end());
        std::snprintf(line, sizeof line, "  answered %d of %d cycles; reply latency median %.2f ms, worst %.2f ms\n",
                      p.answered, cycles, Median(p.latencies) * 1000, worst * 1000);
        out += line;
    }
    return out;
}
