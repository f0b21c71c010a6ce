// Arbitrary bytes as a perception message: ParseMsg must neither crash nor
// leak nor read outside the text, whatever arrives on the wire, and the
// tables it leaves behind must stay usable by the world model.
#include <cstddef>
#include <cstdint>
#include <string>

#include "perception/parsemessage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool initialised = [] {
        messageParser.ParseMessageInit();
        return true;
    }();
    (void)initialised;
    messageParser.ParseMsg(std::string(reinterpret_cast<const char*>(data), size));
    messageParser.ParsevanguardNum();
    for (int j = 0; j < kJointCount; ++j) messageParser.GetCurrentJiontAngle(static_cast<JointID>(j));
    return 0;
}
