/*
 * Exercises LoadServerSettings on real files reached by a relative name. Each test prepares a
 * TempDir, makes it the working directory, and then loads notice.ini into its own ServerSettings.
 * Success is judged by the host and port that come out, failure by the false result and by what a
 * LogRecorder caught. The recorder has to exist before the load, since it sees only what is logged
 * while it is alive.
 */
#include "LoadServerSettings.h"

#include "../support/LogRecorder.h"
#include "../support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
TEST(LoadServerSettings, ReadsRawBytesFromTheWorkingDirectory)
{
    TempDir dir;
    // CR bytes, a high byte and 0x04 must all survive: no text decoding.
    dir.Write("notice.ini", "[Server]\r\nhost=h\xE9\x04st\r\nport=70000\r\n");
    WorkingDirectory cwd(dir.path);

    ServerSettings settings;
    ASSERT_TRUE(LoadServerSettings(settings, "notice.ini"));
    EXPECT_EQ(settings.serverHost, "h\xE9\x04st");
    // The port keeps its low 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(settings.serverPort, 4464u);
}

TEST(LoadServerSettings, MissingFileFailsAndLeavesTheToolkitsReport)
{
    TempDir dir;
    WorkingDirectory cwd(dir.path);
    LogRecorder log;

    ServerSettings settings;
    EXPECT_FALSE(LoadServerSettings(settings, "notice.ini"));
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].level, wxLOG_Error);
    // Searching backwards from position 0 can match only at the start, so this is a prefix check
    // that leaves the system's wording after the error number open.
    EXPECT_EQ(log.entries[0].text.rfind("can't open file 'notice.ini' (error 2: ", 0), 0u)
        << log.entries[0].text;
}

TEST(LoadServerSettings, UnreadableTargetsFailWithoutCrashing)
{
    TempDir dir;
    std::filesystem::create_directory(dir.path / "notice.ini"); // a directory, not a file
    WorkingDirectory cwd(dir.path);
    LogRecorder log;

    ServerSettings settings;
    EXPECT_FALSE(LoadServerSettings(settings, "notice.ini"));
    EXPECT_FALSE(log.entries.empty()); // the toolkit says why
}

TEST(LoadServerSettings, FileLargerThanOneBufferIsReadToTheEnd)
{
    TempDir dir;
    std::string body = "[Server]\n";
    // Later keys replace earlier ones, so the last pair comes out only if all of the roughly 438
    // kB were read.
    for (int i = 0; i < 20000; ++i)
        body += "host=h" + std::to_string(i) + "\nport=" + std::to_string(i) + "\n";
    dir.Write("notice.ini", body);
    WorkingDirectory cwd(dir.path);

    ServerSettings settings;
    ASSERT_TRUE(LoadServerSettings(settings, "notice.ini"));
    EXPECT_EQ(settings.serverHost, "h19999");
    EXPECT_EQ(settings.serverPort, 19999u);
}
} // namespace
