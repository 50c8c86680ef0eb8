// Process start-up on Linux and other POSIX systems: the program's own entry
// point is WinMain, as on Windows, where the system calls it directly.
#include "platform/engine.h"

int main(int, char **) {
    // Command-line arguments mean nothing to the program.
    return WinMain(nullptr, nullptr, nullptr, 0);
}
