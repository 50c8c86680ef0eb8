// The operator panel as the program sees it: the IDs its panel file gives
// the panel and its controls, and which station each value field sets.
#ifndef KELVADRO_LINK_PANEL_H
#define KELVADRO_LINK_PANEL_H

namespace kelvadro {

// Beside the program, or where it is installed.
const char PANEL_FILE[] = "Kelvadro.uir";

enum {
    PANEL = 1,
    PANEL_STATION_FIRST = 2, // station 10
    PANEL_STATION_LAST = 11, // station 1
    PANEL_OPEN = 12,
    PANEL_PORT = 13,
};

extern int panelHandle; // the loaded operator panel

// Station = 12 - control ID: the field with ID 2 sets station 10, ID 11
// station 1. 0 for a control that is no station field.
inline int StationOfControl(int control) {
    return control >= PANEL_STATION_FIRST && control <= PANEL_STATION_LAST
               ? PANEL_STATION_LAST + 1 - control
               : 0;
}

// The value field of station 1 ... 10.
inline int ControlOfStation(int station) {
    return PANEL_STATION_LAST + 1 - station;
}

} // namespace kelvadro

#endif
