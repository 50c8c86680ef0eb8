// The serial connection to the stations: which port, whether it is open,
// and the Open button's callback.
#ifndef KELVADRO_LINK_CONNECTION_H
#define KELVADRO_LINK_CONNECTION_H

#include "link/panel.h"

// Some C libraries (Windows') make popen a macro for their own _popen: seen
// first, it renames this global alike everywhere, so every use means ours.
#include <cstdio>

namespace kelvadro {

extern int port;  // port number last read from the port ring
extern int popen; // 1 once the port is open, for the rest of the run

int cmdCom(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);

} // namespace kelvadro

#endif
