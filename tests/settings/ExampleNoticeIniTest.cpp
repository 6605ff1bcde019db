#include "SettingsFile.h"

#include "WholeFile.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// examples/notice.ini is what the README shows, the manual prints and the
// package installs: it must load, and say what the README says it does.
TEST(ExampleNoticeIni, LoadsTheServerItNames)
{
    ServerSettings settings;
    ASSERT_EQ(LoadSettingsFile(VOKRA_EXAMPLE_NOTICE_INI, settings).status,
              SettingsFileStatus::Loaded);
    EXPECT_EQ(settings.serverHost, "10.0.0.5");
    EXPECT_EQ(settings.serverPort, 9000u);
}

TEST(ExampleNoticeIni, IsShownVerbatimInTheReadme)
{
    const std::string example = ReadWholeFile(VOKRA_EXAMPLE_NOTICE_INI);
    ASSERT_FALSE(example.empty());
    const std::string readme = ReadWholeFile(VOKRA_README);
    EXPECT_NE(readme.find("```ini\n" + example + "```\n"), std::string::npos)
        << "README.md should show examples/notice.ini in an ini code block:\n"
        << example;
}
} // namespace
