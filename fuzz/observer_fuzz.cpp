// Arbitrary bytes as monitor messages, one per line (as the recordings in
// tests/data/observer keep them): the observer must neither crash nor leak
// nor read outside the text, whatever the monitor port sends, and its
// reports of what it made of it must still be written.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "observer/matchobserver.h"
#include "observer/report.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    matchObserver.Reset();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (;;) {
        const auto end = text.find('\n');
        matchObserver.ReadMessage(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    TextReport(matchObserver, RunEnd::kClosed, 1, "");
    JsonReport(matchObserver, RunEnd::kClosed, 1);
    return 0;
}
