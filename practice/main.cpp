// practice_field: a stand-in for the simulation server, for end-to-end tests
// and for trying the player where no simulator is installed.
#include <iostream>

#include "practice/options.h"
#include "practice/report.h"
#include "practice/server.h"

int main(int argc, char** argv) {
    FieldOptions options;
    std::string error;
    if (!ParseFieldOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::cerr << "practice_field: " << error << "\n" << FieldUsage();
        return 2;
    }
    if (options.help) {
        std::cout << FieldUsage();
        return 0;
    }
    PracticeServer server(options);
    if (!server.Open(error)) {
        std::cerr << "practice_field: " << error << "\n";
        return 1;
    }
    std::cout << "listening on port " << server.Port() << std::endl;
    const int status = server.Run();
    if (options.report) std::cout << FormatReport(server.Game(), server.Summaries());
    std::cout.flush();
    return status;
}
