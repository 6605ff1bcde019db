/*
 * Gives a test its own directory on disk and can make a directory the current one, with both steps
 * undone by destructors. When the two are combined, declare the WorkingDirectory after the
 * TempDir: destruction runs in reverse, so the process leaves the directory before it is deleted.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

// A fresh directory removed again at the end of the test.
class TempDir
{
public:
    TempDir()
    {
        // mkdtemp replaces the six X's in place and creates the directory in the same call, so it
        // needs a writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "vokra-test-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~TempDir()
    {
        // With an error_code a failed removal does not throw, which in a destructor would end the
        // process.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::filesystem::path Write(const std::string& name, const std::string& bytes) const
    {
        const auto file = path / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

    std::filesystem::path path;
};

// Makes `dir` the working directory for the lifetime of this object.
class WorkingDirectory
{
public:
    explicit WorkingDirectory(const std::filesystem::path& dir)
        : previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(dir);
    }
    ~WorkingDirectory()
    {
        std::error_code ignored;
        std::filesystem::current_path(previous, ignored);
    }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    std::filesystem::path previous;
};
