#include "EmbeddedResources.h"
#include "IconResources.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/init.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

const std::set<int> kAppIconSizes = {16, 24, 32, 48, 128};

std::vector<unsigned char> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(AppIcon, HoldsOneSquareIconPerSize)
{
    const wxIconBundle bundle = LoadIconResource("APPICON");
    ASSERT_EQ(bundle.GetIconCount(), kAppIconSizes.size());

    std::set<int> sizes;
    for (std::size_t i = 0; i < bundle.GetIconCount(); ++i) {
        const wxIcon icon = bundle.GetIconByIndex(i);
        ASSERT_TRUE(icon.IsOk()) << "icon " << i;
        EXPECT_EQ(icon.GetWidth(), icon.GetHeight()) << "icon " << i;
        sizes.insert(icon.GetWidth());
    }
    EXPECT_EQ(sizes, kAppIconSizes);
}

// A lost alpha channel shows up as a filled square behind the envelope in the title bar.
TEST(AppIcon, KeepsTransparentCorners)
{
    const wxIconBundle bundle = LoadIconResource("APPICON");
    ASSERT_FALSE(bundle.IsEmpty());
    for (std::size_t i = 0; i < bundle.GetIconCount(); ++i) {
        const wxImage image = bundle.GetIconByIndex(i).ConvertToImage();
        const int size = image.GetWidth();
        SCOPED_TRACE(testing::Message() << size << " px");
        ASSERT_TRUE(image.HasAlpha());
        EXPECT_EQ(image.GetAlpha(0, 0), 0) << "top-left corner";
        EXPECT_EQ(image.GetAlpha(size / 2, size / 2), 255) << "envelope middle";
    }
}

// Catches a stale or garbled generated table: the program must carry exactly the PNGs
// that are in the repository.
TEST(AppIcon, EmbedsTheRepositoryPngsByteForByte)
{
    std::vector<std::vector<unsigned char>> embedded;
    for (std::size_t i = 0; i < kEmbeddedResourceCount; ++i) {
        const EmbeddedResource& entry = kEmbeddedResources[i];
        if (std::string(entry.name) == "APPICON")
            embedded.emplace_back(entry.data, entry.data + entry.size);
    }
    ASSERT_EQ(embedded.size(), kAppIconSizes.size());

    for (int size : kAppIconSizes) {
        const std::string path =
            std::string(VOKRA_ICON_DIR) + "/appicon-" + std::to_string(size) + ".png";
        const std::vector<unsigned char> onDisk = ReadFile(path);
        ASSERT_FALSE(onDisk.empty()) << "cannot read " << path;
        EXPECT_NE(std::find(embedded.begin(), embedded.end(), onDisk), embedded.end())
            << path << " is not embedded as it is on disk";
    }
}

struct LookupCase {
    const char* name;
    std::size_t expectedIcons;
};

void PrintTo(const LookupCase& c, std::ostream* os)
{
    *os << '"' << c.name << '"';
}

class IconLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(IconLookup, FindsOnlyWholeNames)
{
    const LookupCase& c = GetParam();
    const wxIconBundle bundle = LoadIconResource(c.name);
    EXPECT_EQ(bundle.GetIconCount(), c.expectedIcons);
    EXPECT_EQ(bundle.IsEmpty(), c.expectedIcons == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Names, IconLookup,
    testing::Values(
        LookupCase{"APPICON", 5},
        LookupCase{"appicon", 5},  // resource names ignore case, as on Windows
        LookupCase{"AppIcon", 5},
        LookupCase{"NOSUCHICON", 0},
        LookupCase{"", 0},
        LookupCase{"APP", 0},        // a prefix is not a match
        LookupCase{"APPICONS", 0},   // nor is a longer name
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
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "Cannot initialise wxWidgets/GTK; is DISPLAY set (xvfb-run)?\n");
        return 1;
    }
    const int result = RUN_ALL_TESTS();
    wxEntryCleanup();
    return result;
}
