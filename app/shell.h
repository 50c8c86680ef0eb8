// The application shell: start-up, the operator panel and the confirmed exit.
#ifndef KELVADRO_APP_SHELL_H
#define KELVADRO_APP_SHELL_H

#include "platform/engine.h"

#include <cstddef>

namespace kelvadro {

int pnl(int panel, int event, void *callbackData, int eventData1, int eventData2);

// Every callback a panel file may name.
extern const CallbackEntry callbacks[];
extern const std::size_t callbackCount;

} // namespace kelvadro

#endif
