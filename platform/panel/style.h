// The part of Qt's style sheets a panel file may use, the same on every
// engine: colours and font size and weight, by class and by object name.
// Qt applies a sheet itself; the Win32 engine applies what this reads.
//
//   PanelStyleParse   a sheet's rules; false with *error set (English, the
//                     words of the sheet in %1) when it says more than this
//   PanelStyleMatches whether a rule reaches a widget, and how much it weighs
//   PanelStyleFor     what the rules of one sheet give a widget it reaches
//   PanelPaletteRead  the colours of a Designer palette; false with *error
//                     set (English) when it says more than the panel shows
//
// A sheet reaches the widget it is set on and every widget inside it; bare
// declarations are a rule for all of them. Of two sheets that reach a
// widget, the one nearer to it wins.
//
// Selectors: a class (QLabel), an object name (#station4) or both
// (QDoubleSpinBox#station4), several separated by commas. Declarations:
// color, background-color (#rgb, #rrggbb, rgb(r, g, b) or a basic colour
// name), font-size (pt or px), font-weight (normal, bold, 100 ... 900).
#ifndef KELVADRO_PLATFORM_PANEL_STYLE_H
#define KELVADRO_PLATFORM_PANEL_STYLE_H

#include <cstdint>
#include <string>
#include <vector>

struct PanelSelector {
    std::string className; // empty: any class
    std::string name;      // empty: any name
};

struct PanelStyle {
    bool hasColor = false, hasBackground = false;
    std::uint32_t color = 0, background = 0; // 0xRRGGBB
    int pointSize = 0;                       // 0: not set
    int pixelSize = 0;                       // 0: not set
    int weight = 0;                          // 0: not set; 100 ... 900, as CSS counts
    // Later settings win, as in a sheet.
    void over(const PanelStyle &later);
};

struct PanelStyleRule {
    std::vector<PanelSelector> selectors; // empty: every widget the sheet reaches
    PanelStyle style;
};

bool PanelStyleParse(const std::string &sheet, std::vector<PanelStyleRule> *rules,
                     std::string *error);
bool PanelStyleMatches(const PanelStyleRule &rule, const std::string &className,
                       const std::string &name, int *weight);
PanelStyle PanelStyleFor(const std::vector<PanelStyleRule> &rules, const std::string &className,
                         const std::string &name);

// Designer's palette editor, as far as both systems show it: the colour of
// a label's text (WindowText), a station field's text (Text) and its
// background (Base), one colour whether the window is active or not. The
// colours for a disabled widget are the system's on both systems: the
// check refuses text colours on a widget the file disables.
struct PanelPalette {
    bool hasWindowText = false, hasText = false, hasBase = false;
    std::uint32_t windowText = 0, text = 0, base = 0; // 0xRRGGBB
    // Roles set here win over those from around.
    void over(const PanelPalette &nearer);
};

struct XmlElement;
bool PanelPaletteRead(const XmlElement &palette, PanelPalette *out, std::string *error);

#endif
