// Another program holding a serial line: opens DEVICE through the engine,
// prints the result and the reason, and keeps the line until its standard input closes.
#include "platform/engine.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    if (argc != 2)
        return 2;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!InitEngine(nullptr, nullptr, 0))
        return 1;
    const int result = OpenComConfig(1, argv[1], 9600, 0, 8, 1, 512, 512);
    std::printf("%d\n%s\n", result, ComErrorText(1).c_str());
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    if (result == 0)
        CloseCom(1);
    return 0;
}
