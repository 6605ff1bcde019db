// Runs GoogleTest with the toolkit's non-GUI parts initialised (no display).
#include "FailingLog.h"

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
    FailingLog::Install();
    const int result = RUN_ALL_TESTS();
    return result == 0 && FailingLog::Count() == 0 ? 0 : 1;
}
