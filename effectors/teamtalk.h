// The composing side of team talk. A report is plain text without spaces,
// since the server drops messages containing spaces or parentheses: "sk",
// the sender's uniform number in decimal, then its role code.
#pragma once

#include <string>

std::string ComposeReport(int uniformNumber, const std::string& code);
