// The composing side of team talk. A report is plain text without spaces,
// since the server drops messages containing spaces or parentheses: "sk",
// the sender's uniform number in decimal, then its role code.
#pragma once

#include <string>

std::string ComposeReport(int uniformNumber, const std::string& code);

// What a vanguard appends to its report to claim the ball: "@" and its
// distance to the ball in whole centimetres (at most 9999), e.g. "@152".
std::string BallClaimSuffix(float distanceToBall);
