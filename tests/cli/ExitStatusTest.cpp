#include "ExitStatus.h"

#include "WholeFile.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace
{
// The help and the manual page are made from the one list; the README's
// table is written by hand and must say the same, row for row.
TEST(ExitStatus, ReadmeTableIsTheList)
{
    const std::regex option("--[a-z-]+"); // set as code in the README
    std::string table = "| status | meaning |\n|---|---|\n";
    for (const ExitStatus::Row& row : ExitStatus::rows)
        table += "| " + std::to_string(row.status) + " | "
                 + std::regex_replace(row.meaning, option, "`$&`") + " |\n";
    const std::string readme = ReadWholeFile(VOKRA_README);
    ASSERT_FALSE(readme.empty());
    EXPECT_NE(readme.find(table + "\n"), std::string::npos) << "README.md should hold this table:\n"
                                                            << table;
}
} // namespace
