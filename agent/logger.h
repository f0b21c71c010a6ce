// Logger: the per-player diagnostic files under ./Log/. One line per entry,
// each stamped with the game time of the world model's last update, flushed
// as it is written so a killed player still leaves a complete file.
#pragma once

#include <fstream>
#include <string>

class Logger {
public:
    explicit Logger(const std::string& name);

    void SetEnable(bool on);
    // Reports whether logging is switched on, not whether a file is open:
    // without a file every write is silently lost.
    bool IsLogFileOpened();
    // True when an entry written now reaches a file.
    bool CanWrite() const;
    void OpenFileStream(const std::string& name);
    void CloseFileStream();
    void DoLogByString(const std::string& tag, const std::string& text);
    void DoLogByFormatting(const std::string& tag, const char* format, ...) __attribute__((format(printf, 3, 4)));

    std::string fileName;
    std::ofstream logStream;
    std::string logDirectory;
    bool enabled;

    // One formatting buffer shared by every logger; an entry is cut to the
    // 1023 characters that fit in front of its terminating zero.
    static char formatBuffer[1024];
};

extern Logger mymsgLogger;
extern Logger RecordL;
