// Logger: the per-player log files under ./Log/.
#pragma once

class Logger {
public:
    explicit Logger(const char* baseName) : name(baseName) {}
    const char* name;
};

extern Logger mymsgLogger;
extern Logger RecordL;
