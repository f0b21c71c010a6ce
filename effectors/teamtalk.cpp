// Team talk, composing side. Only the vanguard's report carries anything;
// what the other roles would say is wrapped by GetEncapsulatedWords, which
// keeps their messages empty so the channel stays free for the vanguard.
#include "effectors/teamtalk.h"

#include "worldmodel/worldmodel.h"

std::string ComposeReport(int uniformNumber, const std::string& code) {
    return "sk" + std::to_string(uniformNumber) + code;
}

std::string BallClaimSuffix(float distanceToBall) {
    // Also refuses NaN: the comparison is false for it.
    const float centimetres = distanceToBall > 0 ? distanceToBall * 100 : 0;
    return "@" + std::to_string(centimetres < 9999 ? static_cast<int>(centimetres) : 9999);
}

std::string WorldModel::GetEncapsulatedWords(std::string code) {
    (void)code;
    return "";
}
