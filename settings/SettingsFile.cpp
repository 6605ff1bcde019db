/*
 * Opens the file, refuses anything that is not a regular file, and only then parses it, folding
 * both outcomes into one status.
 */
#include "SettingsFile.h"

#include "FileByteSource.h"
#include "SettingsParser.h"

SettingsFileResult LoadSettingsFile(const std::string& path, ServerSettings& settings)
{
    SettingsFileResult result;
    FileByteSource source;
    switch (source.Open(path, result.reason))
    {
    case FileByteSource::OpenResult::CannotOpen:
        result.status = SettingsFileStatus::CannotOpen;
        return result;
    case FileByteSource::OpenResult::NotRegularFile:
        result.status = SettingsFileStatus::NotRegularFile;
        return result;
    case FileByteSource::OpenResult::Opened:
        break;
    }
    // Malformed can still leave settings changed, since the parser stores each value as it reads
    // it.
    result.status = ParseServerSettings(source, settings) ? SettingsFileStatus::Loaded
                                                          : SettingsFileStatus::Malformed;
    return result;
}
