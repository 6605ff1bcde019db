// Runs GoogleTest with the toolkit's non-GUI parts initialised (no display).
#include <gtest/gtest.h>

#include <wx/init.h>
#include <wx/socket.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    wxInitializer toolkit;
    if (!toolkit.IsOk() || !wxSocketBase::Initialize())
    {
        fprintf(stderr, "cannot initialise the toolkit\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
