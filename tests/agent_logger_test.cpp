// The per-player log files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "agent/logger.h"
#include "tests/support/temp_dir.h"
#include "worldmodel/worldmodel.h"

namespace {

// The two frame lines are compared character by character, so a change to the logger's wording has
// to be repeated here.
const std::string kStart = ">>>>>>>>>>>>>>>>>>>>>log file start<<<<<<<<<<<<<<<<<<<<<<\n";
const std::string kEnd = ">>>>>>>>>>>>>>>>>>>>>end of log file<<<<<<<<<<<<<<<<<<<<<<\n";

class LoggerFiles : public ::testing::Test {
protected:
    // Entries carry the game time of the world model's last update.
    void SetUp() override {
        // The world model is global, so its time is saved before anything can fail; TearDown runs
        // even after a failed assertion here and puts it back.
        savedGameTime = wm.currentGameTime;
        wm.currentGameTime = 12.34f;
        // An empty directory name would turn every path below into one at the file system's root,
        // so the test stops here instead.
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override { wm.currentGameTime = savedGameTime; }
    // A file that can't be opened reads as an empty string, which then fails the comparison.
    std::string Read(const std::string& name) {
        std::ifstream in(dir + "/" + name);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }
    TempDir tmp{"kvtn-logger"};
    // Must stay declared after tmp, since members are initialised in order of declaration.
    std::string dir = tmp.path;
    float savedGameTime = 0;
};

// Reads the file twice: before the close it must already hold the start line and the first entry
// but no end line, and after it the second entry and the end line too.
TEST_F(LoggerFiles, WritesStampedEntriesBetweenStartAndEndLines) {
    Logger log("msg");
    log.logDirectory = dir + "/";
    log.OpenFileStream("msg3");
    EXPECT_EQ(log.fileName, "msg3");
    log.DoLogByFormatting("KVTN", "playnumber: %d,%s", 3, "(time (now 45.2))");
    // Every entry is on disk at once, so a killed player leaves a whole log.
    EXPECT_EQ(Read("msg3"), kStart + "current game time:12.34 --> KVTN: playnumber: 3,(time (now 45.2))\n\n");
    log.DoLogByString("tag", "text");
    log.CloseFileStream();
    EXPECT_EQ(Read("msg3"), kStart + "current game time:12.34 --> KVTN: playnumber: 3,(time (now 45.2))\n\n" +
                                "current game time:12.34 --> tag: text\n\n" + kEnd);
}

// Both rounds use the same file name, and only the second round's entry may remain, under a single
// start line.
TEST_F(LoggerFiles, ReopeningTruncates) {
    for (const char* text : {"first run", "second run"}) {
        Logger log("Record");
        log.logDirectory = dir + "/";
        log.OpenFileStream("Record1");
        log.DoLogByString("t", text);
        log.CloseFileStream();
    }
    EXPECT_EQ(Read("Record1"), kStart + "current game time:12.34 --> t: second run\n\n" + kEnd);
}

// The limit covers the formatted text alone: the time stamp and tag come on top of the 1023
// characters, and the closing blank line is still written.
TEST_F(LoggerFiles, FormattedEntryIsCutAt1023Characters) {
    Logger log("msg");
    log.logDirectory = dir + "/";
    log.OpenFileStream("msg1");
    const std::string longText(5000, 'a');
    log.DoLogByFormatting("KVTN", "%s", longText.c_str());
    log.DoLogByString("KVTN", longText);  // unformatted text is written whole
    log.CloseFileStream();
    EXPECT_EQ(Read("msg1"), kStart + "current game time:12.34 --> KVTN: " + std::string(1023, 'a') + "\n\n" +
                                "current game time:12.34 --> KVTN: " + longText + "\n\n" + kEnd);
}

// Entries logged while no file is open are dropped without a trace: the file
// opened afterwards holds only what came after it, and reopening after a
// close starts clean.
TEST_F(LoggerFiles, EntriesWithoutAnOpenFileLeaveNoTrace) {
    Logger log("Record");
    log.logDirectory = dir + "/";
    log.DoLogByFormatting("early", "%f %s", 1.5, "before open");
    log.DoLogByString("early", "before open");
    log.OpenFileStream("Record2");
    // The tag brings its own colon and the logger adds another, hence the double colon expected
    // below.
    log.DoLogByFormatting("Sever:", "time:%f %s", 2.5, "(he1 0)");
    log.CloseFileStream();
    log.DoLogByFormatting("late", "%d", 7);
    log.DoLogByString("late", "after close");
    EXPECT_EQ(Read("Record2"), kStart + "current game time:12.34 --> Sever:: time:2.500000 (he1 0)\n\n" + kEnd);
    // Reopening the same name drops the first round and its end line. The read comes before the
    // close, so no end line is expected.
    log.OpenFileStream("Record2");
    log.DoLogByString("t", "again");
    EXPECT_EQ(Read("Record2"), kStart + "current game time:12.34 --> t: again\n\n");
    log.CloseFileStream();
}

// A disabled logger still takes over the file name but creates no file. IsLogFileOpened follows
// the enable switch here, not the state of a stream.
TEST_F(LoggerFiles, DisabledLoggerNamesButNeverWrites) {
    Logger log("msg");
    log.logDirectory = dir + "/";
    log.SetEnable(false);
    EXPECT_FALSE(log.IsLogFileOpened());
    log.OpenFileStream("msg2");
    EXPECT_EQ(log.fileName, "msg2");
    log.DoLogByFormatting("KVTN", "%d", 1);
    log.CloseFileStream();
    EXPECT_FALSE(std::filesystem::exists(dir + "/msg2"));
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

// The folder Log is never created, neither by the test nor by the logger. Opening, logging and
// closing must all pass without an exception, and the directory must stay empty.
TEST_F(LoggerFiles, MissingDirectoryLosesOutputQuietly) {
    Logger log("msg");
    log.logDirectory = dir + "/Log/";
    EXPECT_TRUE(log.IsLogFileOpened());  // says enabled, though nothing can be opened
    log.OpenFileStream("msg4");
    log.DoLogByString("KVTN", "lost");
    log.CloseFileStream();
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

}  // namespace
