#include "VokraNoticeFrame.h"

#include "../support/DialogRecorder.h"
#include "../support/GuiHelpers.h"
#include "../support/ProgramLog.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <wx/toplevel.h>
#include <wx/log.h>

#include <optional>

namespace
{
struct FailureCase
{
    const char* name;
    std::optional<std::string> ini; // nullopt: no file at all
    // Entry 0 only adds to the number of boxes, as the test checks the first box in full; later
    // entries are matched as prefixes.
    std::vector<std::string> boxesStartingWith;
    bool directory = false; // a directory stands where the file should
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class StartupFailureTest : public testing::TestWithParam<FailureCase>
{};

TEST_P(StartupFailureTest, ReportsThenGoesAwayWithoutEverShowingTheWindow)
{
    const FailureCase& c = GetParam();
    TempDir dir;
    if (c.ini)
        dir.Write("notice.ini", *c.ini);
    if (c.directory)
        std::filesystem::create_directory(dir.path / "notice.ini");
    WorkingDirectory cwd(dir.path);
    DialogRecorder dialogs;
    ProgramLog log; // the toolkit's report of the open comes as its own box
    const std::size_t windowsBefore = wxTopLevelWindows.size();

    auto* frame = new VokraNoticeFrame(nullptr, wxID_ANY);
    EXPECT_FALSE(frame->HasWindow());
    EXPECT_FALSE(frame->IsShown());
    EXPECT_EQ(wxTopLevelWindows.size(), windowsBefore + (frame->HasWindow() ? 1 : 0));
    delete frame; // what start-up does with a frame that has no window

    // The toolkit's log, flushed as the application does before it ends.
    wxLog::FlushActive();
    EXPECT_EQ(wxTopLevelWindows.size(), windowsBefore);

    ASSERT_EQ(dialogs.boxes.size(), c.boxesStartingWith.size());
    EXPECT_EQ(dialogs.boxes[0].message, "Error when loading \"notice.ini\" file");
    EXPECT_EQ(dialogs.boxes[0].caption, "Error");
    EXPECT_TRUE(dialogs.boxes[0].style & wxICON_ERROR);
    for (std::size_t i = 1; i < c.boxesStartingWith.size(); ++i)
        EXPECT_EQ(dialogs.boxes[i].message.rfind(c.boxesStartingWith[i], 0), 0u)
            << dialogs.boxes[i].message;
}

INSTANTIATE_TEST_SUITE_P(
    Settings, StartupFailureTest,
    testing::Values(
        FailureCase{"missing_file",
                    std::nullopt,
                    {"Error when loading",
                     "can't open file 'notice.ini' (error 2: No such file or directory)"}},
        FailureCase{"malformed_file", std::string("[Server]\nname=x\n"), {"Error when loading"}},
        FailureCase{"empty_file", std::string(), {"Error when loading"}},
        FailureCase{"directory", std::nullopt, {"Error when loading"}, true}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });
} // namespace
