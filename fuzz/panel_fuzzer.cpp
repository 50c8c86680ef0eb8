// libFuzzer target: arbitrary bytes as a panel file. The only allowed
// outcomes are a loaded panel or a negative result.
#include "app/shell.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {
std::string panelPath;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!InitEngine(nullptr, nullptr, 0))
        std::abort();
    RegisterCallbacks(kelvadro::callbacks, kelvadro::callbackCount);
    char dir[] = "/tmp/kelvadro-fuzz-XXXXXX";
    if (!mkdtemp(dir))
        std::abort();
    panelPath = std::string(dir) + "/Kelvadro.uir";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FILE *f = std::fopen(panelPath.c_str(), "wb");
    if (!f)
        std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    const int panel = LoadPanel(0, panelPath.c_str(), 1);
    // Handles start at 1, and a failure is one of the engine's own codes.
    if (panel == 0 || panel < ENGINE_ERR_ARGUMENT)
        std::abort();
    if (panel > 0)
        DiscardPanel(panel);
    return 0;
}
