#include "LoadServerSettings.h"

#include "../support/LogRecorder.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>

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
    EXPECT_EQ(log.entries[0].text.rfind("can't open file 'notice.ini' (error 2: ", 0), 0u)
        << log.entries[0].text;
}

#ifndef _WIN32 // FIFOs and devices are POSIX things
TEST(LoadServerSettings, WhatIsNoRegularFileFailsAtOnceUnopened)
{
    TempDir dir;
    std::filesystem::create_directory(dir.path / "directory");
    ASSERT_EQ(mkfifo((dir.path / "fifo").c_str(), 0600),
              0); // no writer: an open would wait for ever
    std::filesystem::create_symlink(dir.path / "fifo", dir.path / "link_to_fifo");
    WorkingDirectory cwd(dir.path);

    for (const char* name : {"directory", "fifo", "link_to_fifo", "/dev/zero"})
    {
        SCOPED_TRACE(name);
        LogRecorder log;
        ServerSettings settings;
        EXPECT_FALSE(LoadServerSettings(settings, name));
        EXPECT_TRUE(log.entries.empty()); // nothing was opened, so the toolkit has nothing to say
    }
}
#endif

TEST(LoadServerSettings, ZeroByteFailsWithoutReadingOn)
{
    TempDir dir;
    // A sparse file: 4 GiB of zero bytes that cost no disk, but would take
    // seconds and gigabytes to read through.
    const auto path = dir.Write("notice.ini", "[Server]\nhost=");
    std::filesystem::resize_file(path, 4ull << 30);
    WorkingDirectory cwd(dir.path);

    ServerSettings settings;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(LoadServerSettings(settings, "notice.ini"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(LoadServerSettings, FileLargerThanOneBufferIsReadToTheEnd)
{
    TempDir dir;
    std::string body = "[Server]\n";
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
