// The serial connection to the stations: which port, whether it is open,
// and the Open button's callback.
#ifndef KELVADRO_LINK_CONNECTION_H
#define KELVADRO_LINK_CONNECTION_H

namespace kelvadro {

// The operator panel, by the IDs in its panel file.
enum {
    PANEL = 1,
    PANEL_STATION_FIRST = 2, // station 10
    PANEL_STATION_LAST = 11, // station 1
    PANEL_OPEN = 12,
    PANEL_PORT = 13,
};

extern int panelHandle; // the loaded operator panel
extern int port;        // port number last read from the port ring
extern int popen;       // 1 once the port is open, for the rest of the run

int cmdCom(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);

} // namespace kelvadro

#endif
