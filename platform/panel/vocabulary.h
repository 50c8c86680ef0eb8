// The part of Qt Designer's vocabulary a panel file may use, the same on
// every engine: which classes, layouts, properties and values the panel
// shows, and the bounds that keep any file within what a screen holds. A
// file that steps outside is refused before any toolkit sees it, with a
// reason that names the widget and what to use instead: nothing in a file
// is dropped or ignored without a word, and no file can make an engine lay
// out a two-billion-row grid.
//
//   PanelCheck        0, or ENGINE_ERR_FORMAT with the reason set
//   PanelMightBeRich  whether a label's text would be read as rich text
//
// The reasons are English texts (context "PanelFile") with %1 ... %9 for
// their arguments, translated by the engine.
#ifndef KELVADRO_PLATFORM_PANEL_VOCABULARY_H
#define KELVADRO_PLATFORM_PANEL_VOCABULARY_H

#include "platform/panel/form.h"

#include <string>

// A panel is at most a screen: these bound what a file may ask for.
namespace PanelLimits {
const int kWidgets = 256;        // widgets in a form
const int kDepth = 16;           // widgets and layouts inside each other
const int kGridLines = 64;       // rows or columns of a grid
const int kPixels = 8192;        // any position, size, margin or spacing
const int kNoMaximum = 16777215; // Designer's "no maximum size"
const int kStretch = 255;        // a stretch factor
const int kPointSize = 144;      // a font's size, in points
const int kFontFamily = 31;      // a font's family, in UTF-16 units: what a Windows LOGFONT holds
const std::size_t kText = 1024;  // any text or name, in bytes
const std::size_t kItems = 256;  // a combo box's items
const int kPages = 16;           // a tab widget's pages
} // namespace PanelLimits

int PanelCheck(const Form &form, Reason *why);
bool PanelMightBeRich(const std::string &text);

#endif
