#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the command line asks for, checked but not yet acted on.
struct SendOptions
{
    std::string configPath = "notice.ini";
    bool configGiven = false;
    std::optional<std::string> host;
    std::optional<std::uint16_t> port;
    double timeoutSeconds = 30;
    bool truncate = false;
    bool dryRun = false;
    bool verbose = false;
    // The message words, or empty (or a single "-") for standard input.
    std::vector<std::string> words;

    bool MessageFromStandardInput() const
    {
        return words.empty() || (words.size() == 1 && words[0] == "-");
    }
    // Both given on the command line and no --config: no file is read at all.
    bool NeedsSettingsFile() const { return configGiven || !host || !port; }
};

struct ParsedCommandLine
{
    enum class Action
    {
        Send,
        Help,
        Version,
        UsageError
    };
    Action action = Action::Send;
    SendOptions options;
    std::string error; // for UsageError: one line, what was wrong
};

// `arguments` without the program name.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The --help text, exit statuses included.
std::string UsageText();
