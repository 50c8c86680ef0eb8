// One Win32 engine for the whole test program. Failures are not shown in
// boxes here: each test reads them from stderr.
#include "platform/win32/engine_win32.h"

#include <gtest/gtest.h>

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    engineSetBoxes(false);
    if (InitEngine(GetModuleHandleW(nullptr), nullptr, 0) == 0)
        return 1;
    return RUN_ALL_TESTS();
}
