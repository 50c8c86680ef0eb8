// Station commands: the command frame and the station value entry.
#ifndef KELVADRO_LINK_STATION_H
#define KELVADRO_LINK_STATION_H

#include <cstddef>

namespace kelvadro {

// Builds the command frame that sets station (1 ... 99) to value, truncated
// toward zero, into frame[size]: STX, two-digit station, "010WWRD0114,01,",
// the low 32 bits of the value as at least four upper-case hex digits, ETX,
// CR. Returns the frame's length (24 ... 28 bytes, no NUL counted), or -1
// when value is NaN or infinite, the station is out of range, or the frame
// does not fit.
int BuildFrame(char *frame, std::size_t size, int station, float value);

int SetNum(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);

} // namespace kelvadro

#endif
