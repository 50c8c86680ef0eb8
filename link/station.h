// Station value entry: a committed value goes out as one frame.
#ifndef KELVADRO_LINK_STATION_H
#define KELVADRO_LINK_STATION_H

namespace kelvadro {

int SetNum(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);

} // namespace kelvadro

#endif
