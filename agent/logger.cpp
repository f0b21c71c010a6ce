#include "agent/logger.h"

#include <cstdarg>
#include <cstdio>

#include "worldmodel/worldmodel.h"

char Logger::formatBuffer[1024];

Logger::Logger(const std::string& name) : fileName(name), logDirectory("./Log/"), enabled(true) {}

void Logger::SetEnable(bool on) { enabled = on; }

bool Logger::IsLogFileOpened() { return enabled; }

bool Logger::CanWrite() const { return enabled && logStream.is_open(); }

void Logger::OpenFileStream(const std::string& name) {
    fileName = name;
    if (!enabled) return;
    // The directory is not created: a player started without ./Log/ simply
    // plays without logs.
    logStream.open(logDirectory + name, std::ios::out | std::ios::trunc);
    logStream << ">>>>>>>>>>>>>>>>>>>>>log file start<<<<<<<<<<<<<<<<<<<<<<" << std::endl;
}

void Logger::CloseFileStream() {
    if (!enabled) return;
    logStream << ">>>>>>>>>>>>>>>>>>>>>end of log file<<<<<<<<<<<<<<<<<<<<<<" << std::endl;
    logStream.clear();
    logStream.close();
}

void Logger::DoLogByString(const std::string& tag, const std::string& text) {
    if (!CanWrite()) return;
    logStream << "current game time:" << wm.GetCurrentGameTime() << " --> " << tag << ": " << text << std::endl
              << std::endl;
}

void Logger::DoLogByFormatting(const std::string& tag, const char* format, ...) {
    // The key-frame controller logs every cycle; without an open file the
    // entry would be formatted only to be lost, so it is not formatted.
    if (!CanWrite()) return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(formatBuffer, sizeof formatBuffer, format, args);
    va_end(args);
    DoLogByString(tag, formatBuffer);
}
