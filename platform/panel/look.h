// What each widget of a form looks like once what it takes from the
// widgets around it is worked out, as Qt works it out: a widget is enabled
// only inside enabled ones, takes the font its parents set where it sets
// none of its own, and takes from every style sheet on it or around it the
// rules that reach it, the nearest sheet last; and the colours of the
// palettes on it and around it, where no sheet sets them. The Win32 engine
// draws each widget so; the shared check refuses what it could not. No
// system header: tested on every build.
//
//   PanelLooks   every widget's look, the form's included
#ifndef KELVADRO_PLATFORM_PANEL_LOOK_H
#define KELVADRO_PLATFORM_PANEL_LOOK_H

#include "platform/panel/form.h"
#include "platform/panel/style.h"

#include <map>
#include <string>

struct PanelFont {
    std::string family; // empty: the system's
    int pointSize = 0;  // 0: the system's
    int pixelSize = 0;  // 0: by points
    int weight = 400;   // 100 ... 900, as CSS and Windows count: 400 normal, 700 bold
    bool italic = false;
};

struct PanelLook {
    bool enabled = true;
    PanelFont font;
    // Colours from the style sheets, and from palettes where the sheets
    // set none; the sheets' fonts are already in `font`.
    PanelStyle style;
};

std::map<const FormWidget *, PanelLook> PanelLooks(const Form &form);

#endif
