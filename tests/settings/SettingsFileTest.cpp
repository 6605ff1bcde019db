/*
 * Checks that LoadSettingsFile gives each kind of path its own status. One temporary directory
 * holds a good file, a malformed one, a directory, a FIFO and a link to it, and a table pairs
 * these, a missing name and a device with the expected result. The special files must be turned
 * down without blocking.
 */
#include "SettingsFile.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
struct FileCase
{
    const char* name;
    std::string path;
    SettingsFileStatus status;
};

#ifndef _WIN32 // FIFOs and devices are POSIX things
TEST(SettingsFile, TellsEachKindOfFailureApartWithoutWaiting)
{
    TempDir dir;
    dir.Write("good.ini", "[Server]\r\nhost=h\xE9\x04st\r\nport=70000\r\n");
    dir.Write("malformed.ini", "[Server]\nname=x\n");
    std::filesystem::create_directory(dir.path / "directory.ini");
    ASSERT_EQ(mkfifo((dir.path / "fifo.ini").c_str(), 0600),
              0); // no writer: a plain open would hang
    // Reaches the same FIFO under another name, so a plain open of the link could hang just as
    // well.
    std::filesystem::create_symlink(dir.path / "fifo.ini", dir.path / "link.ini");
    const auto at = [&](const char* name) { return (dir.path / name).string(); };

    // The device yields zero bytes, which the parser refuses, so NotRegularFile instead of
    // Malformed shows that the kind of file is judged before its content.
    const FileCase cases[] = {
        {"regular", at("good.ini"), SettingsFileStatus::Loaded},
        {"malformed", at("malformed.ini"), SettingsFileStatus::Malformed},
        {"missing", at("missing.ini"), SettingsFileStatus::CannotOpen},
        {"directory", at("directory.ini"), SettingsFileStatus::NotRegularFile},
        {"fifo", at("fifo.ini"), SettingsFileStatus::NotRegularFile},
        {"link_to_fifo", at("link.ini"), SettingsFileStatus::NotRegularFile},
        {"device", "/dev/zero", SettingsFileStatus::NotRegularFile},
    };
    for (const FileCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh object for each case keeps values loaded by one from satisfying the checks of
        // another.
        ServerSettings settings;
        const SettingsFileResult result = LoadSettingsFile(c.path, settings);
        EXPECT_EQ(result.status, c.status);
        if (c.status == SettingsFileStatus::CannotOpen)
        {
            // The reason is the bare system text, with no path or error number around it.
            EXPECT_EQ(result.reason, "No such file or directory");
        }
        if (c.status == SettingsFileStatus::Loaded)
        {
            EXPECT_EQ(settings.serverHost, "h\xE9\x04st"); // raw bytes, no decoding
            EXPECT_EQ(settings.serverPort, 4464u);
        }
    }
}
#endif
} // namespace
