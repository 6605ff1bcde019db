#include "ExitStatus.h"
#include "SendOptions.h"

#include "WholeFile.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace
{
// --help and the manual page are made from the lists in ExitStatuses.def and
// SendOptions.def; the README's tables are written by hand and must say the
// same, row for row.

// Options are set as code in the README.
std::string WithOptionsAsCode(const std::string& text)
{
    static const std::regex option("--[a-z-]+");
    return std::regex_replace(text, option, "`$&`");
}

void ExpectReadmeHolds(const std::string& table)
{
    const std::string readme = ReadWholeFile(VOKRA_README);
    ASSERT_FALSE(readme.empty());
    EXPECT_NE(readme.find(table + "\n"), std::string::npos) << "README.md should hold this table:\n"
                                                            << table;
}

TEST(ReadmeTables, ExitStatusesAreTheList)
{
    std::string table = "| status | meaning |\n|---|---|\n";
    for (const ExitStatus::Row& row : ExitStatus::rows)
        table
            += "| " + std::to_string(row.status) + " | " + WithOptionsAsCode(row.meaning) + " |\n";
    ExpectReadmeHolds(table);
}

TEST(ReadmeTables, OptionsAreTheList)
{
    std::string table = "| option | meaning |\n|---|---|\n";
    for (const OptionHelp& option : sendOptions)
    {
        std::string longForm = option.longName;
        if (*option.value)
            longForm = longForm + " " + option.value;
        const std::string names
            = (*option.shortName ? "`" + std::string(option.shortName) + "`, " : std::string())
              + "`" + longForm + "`";
        table += "| " + names + " | " + WithOptionsAsCode(option.help) + " |\n";
    }
    ExpectReadmeHolds(table);
}
} // namespace
