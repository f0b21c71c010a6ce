// Team talk, composing side. Only the vanguard's report carries anything;
// what the other roles would say is wrapped by GetEncapsulatedWords, which
// keeps their messages empty so the channel stays free for the vanguard.
#include "effectors/teamtalk.h"

#include "worldmodel/worldmodel.h"

std::string ComposeReport(int uniformNumber, const std::string& code) {
    return "sk" + std::to_string(uniformNumber) + code;
}

std::string WorldModel::GetEncapsulatedWords(std::string code) {
    (void)code;
    return "";
}
