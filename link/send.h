// The stations' line, as the panel and the sender both use it: opened the
// way the Open button opens it, and each value sent the way a commit sends
// it. One copy, so that a script puts on the line exactly what the panel
// does.
//
//   StationLineOpen  open a port at 9600 8N1 with 512-byte queues and set
//                    its 0.1 s write time-out; a port whose time-out cannot
//                    be set is closed again
//   StationSend      the frame for a station's value, written, then the
//                    spacing every frame keeps from the next
//
// StationLineOpen returns 0, or the negative result of the open or of the
// time-out (ComErrorText then says why).
// StationSend returns 0 when the whole frame went out; ENGINE_ERR_ARGUMENT
// for a value no frame carries (nothing written, no wait); another
// negative code when the write failed or was cut short.
#ifndef KELVADRO_LINK_SEND_H
#define KELVADRO_LINK_SEND_H

#include <string>

namespace kelvadro {

int StationLineOpen(int port, const char *deviceName);
// *frame, when given: the bytes that were to go out.
int StationSend(int port, int station, float value, std::string *frame = nullptr);

} // namespace kelvadro

#endif
