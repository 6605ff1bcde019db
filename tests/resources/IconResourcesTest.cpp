#include "IconResources.h"

#include "../support/FailingLog.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace
{

const std::set<int> AppIconSizes = {16, 24, 32, 48, 128};

TEST(AppIcon, HoldsOneSquareIconPerSize)
{
    const wxIconBundle bundle = LoadIconResource("APPICON");
    ASSERT_EQ(bundle.GetIconCount(), AppIconSizes.size());

    std::set<int> sizes;
    for (std::size_t i = 0; i < bundle.GetIconCount(); ++i)
    {
        const wxIcon icon = bundle.GetIconByIndex(i);
        ASSERT_TRUE(icon.IsOk()) << "icon " << i;
        EXPECT_EQ(icon.GetWidth(), icon.GetHeight()) << "icon " << i;
        sizes.insert(icon.GetWidth());
    }
    EXPECT_EQ(sizes, AppIconSizes);
}

// A lost alpha channel shows up as a filled square behind the envelope in the title bar.
TEST(AppIcon, KeepsTransparentCorners)
{
    const wxIconBundle bundle = LoadIconResource("APPICON");
    ASSERT_FALSE(bundle.IsEmpty());
    for (std::size_t i = 0; i < bundle.GetIconCount(); ++i)
    {
        const wxImage image = bundle.GetIconByIndex(i).ConvertToImage();
        const int size = image.GetWidth();
        SCOPED_TRACE(testing::Message() << size << " px");
        ASSERT_TRUE(image.HasAlpha());
        EXPECT_EQ(image.GetAlpha(0, 0), 0) << "top-left corner";
        EXPECT_EQ(image.GetAlpha(size / 2, size / 2), 255) << "envelope middle";
    }
}

wxImage ReadRepositoryPng(int size)
{
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    // The folder's name is the file system's bytes: decoded as the toolkit
    // names files, not in the C library's locale, which may not know them.
    const std::string path
        = std::string(VOKRA_ICON_DIR) + "/appicon-" + std::to_string(size) + ".png";
    wxImage image;
    image.LoadFile(wxString(path.c_str(), *wxConvFileName), wxBITMAP_TYPE_PNG);
    return image;
}

// Pixels (and positions) where two images differ, as "x,y" for the message.
std::vector<std::string> DifferingPixels(const wxImage& a, const wxImage& b)
{
    std::vector<std::string> differ;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            if (a.GetAlpha(x, y) != b.GetAlpha(x, y)
                || (a.GetAlpha(x, y) != 0
                    && (a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y)
                        || a.GetBlue(x, y) != b.GetBlue(x, y))))
                differ.push_back(std::to_string(x) + "," + std::to_string(y));
    return differ;
}

// The program carries the icon as raw pixels and the desktop gets the PNGs: both must
// show the same picture. Catches raw data left stale after a re-render, and colour
// channels or alpha mixed up on the way into the window.
TEST(AppIcon, ShowsThePixelsOfTheRepositoryPngs)
{
    const wxIconBundle bundle = LoadIconResource("APPICON");
    for (int size : AppIconSizes)
    {
        SCOPED_TRACE(testing::Message() << size << " px");
        const wxImage png = ReadRepositoryPng(size);
        ASSERT_TRUE(png.IsOk());
        ASSERT_TRUE(png.HasAlpha());
        const wxIcon icon = bundle.GetIcon(wxSize(size, size), wxIconBundle::FALLBACK_NONE);
        ASSERT_TRUE(icon.IsOk());
        const wxImage shown = icon.ConvertToImage();
        ASSERT_EQ(shown.GetSize(), png.GetSize());
        ASSERT_TRUE(shown.HasAlpha());
        const std::vector<std::string> differ = DifferingPixels(shown, png);
        EXPECT_TRUE(differ.empty()) << differ.size() << " pixels differ, first at "
                                    << (differ.empty() ? "" : differ.front());
    }
}

struct LookupCase
{
    const char* name;
    std::size_t expectedIcons;
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }

class IconLookup : public testing::TestWithParam<LookupCase>
{};

TEST_P(IconLookup, FindsOnlyWholeNames)
{
    const LookupCase& c = GetParam();
    const wxIconBundle bundle = LoadIconResource(c.name);
    EXPECT_EQ(bundle.GetIconCount(), c.expectedIcons);
    EXPECT_EQ(bundle.IsEmpty(), c.expectedIcons == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Names, IconLookup,
    testing::Values(LookupCase{"APPICON", 5},
                    LookupCase{"appicon", 5}, // resource names ignore case, as on Windows
                    LookupCase{"AppIcon", 5}, LookupCase{"NOSUCHICON", 0}, LookupCase{"", 0},
                    LookupCase{"APP", 0},      // a prefix is not a match
                    LookupCase{"APPICONS", 0}, // nor is a longer name
                    LookupCase{"APPICON ", 0}));

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);

    // No accessibility bridge: a headless test has no use for it, and it would talk to
    // D-Bus and leave allocations that LeakSanitizer reports.
#ifdef __WXGTK__
    setenv("NO_AT_BRIDGE", "1", 0);
#endif
    // wxIcon is a GTK object here, so the GUI toolkit has to be up, not just wxBase.
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv))
    {
        std::fprintf(stderr, "Cannot initialise wxWidgets/GTK; is DISPLAY set (xvfb-run)?\n");
        return 1;
    }
    FailingLog::Install();
    const int result = RUN_ALL_TESTS();
    wxEntryCleanup();
    return result == 0 && FailingLog::Count() == 0 ? 0 : 1;
}
