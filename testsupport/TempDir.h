/*
 * Provides a uniquely named temporary directory and a scoped change of the current directory,
 * using only the standard library. The directory's name is drawn at random and claimed by creating
 * it. Where both types are used together, the WorkingDirectory should be destroyed first, so that
 * the directory is no longer current when it is removed.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

// A fresh directory removed again at the end of the test.
class TempDir
{
public:
    TempDir()
    {
        // create_directory is false for a name already taken: try another.
        std::random_device seed;
        std::mt19937_64 random(seed());
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            const auto candidate = std::filesystem::temp_directory_path()
                                   / ("vokra-test-" + std::to_string(random() % 1000000000));
            // Creating the directory is itself the test for a free name, so no gap lies between
            // check and use. Errors other than a taken name throw at once rather than using up
            // attempts.
            if (std::filesystem::create_directory(candidate))
            {
                path = candidate;
                return;
            }
        }
        // The destructor does not run after a throwing constructor, so nothing is removed here.
        throw std::runtime_error("cannot make a temporary directory");
    }
    ~TempDir()
    {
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
        // If this throws, the current directory is unchanged and no restore is needed.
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
