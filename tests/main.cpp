// One engine for the whole test program, on Qt's offscreen platform unless
// the caller chose a display.
#include "platform/engine.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <sys/stat.h>

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // English texts and C numbers whatever the machine's locale: tests that
    // need another language or locale ask for it themselves.
    setenv("LC_ALL", "C.UTF-8", 1);
    // What Qt and the programs started here leave in the temporary folder
    // (a runtime folder per user, where none is set) goes with the test.
    QTemporaryDir temporary;
    if (!temporary.isValid())
        return 1;
    // Like /tmp: programs run as another user make their files here too.
    chmod(QFile::encodeName(temporary.path()).constData(), 01777);
    setenv("TMPDIR", QFile::encodeName(temporary.path()).constData(), 1);
    // Listing the tests, as CTest does to find them, starts no engine.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    if (InitEngine(nullptr, nullptr, 0) == 0)
        return 1;
    return RUN_ALL_TESTS();
}
