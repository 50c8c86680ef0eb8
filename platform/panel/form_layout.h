// A panel file's layouts as the layout arithmetic takes them: what Designer
// wrote (margins, spacing, stretch, size policies, size limits, spacers)
// read once, and what only an engine can measure asked of it. No system
// header: the same reading is held against Qt's own layouts in the tests.
//
//   LayoutOfForm         a widget's layout as a LayoutBox
//   LayoutClassPolicies  a widget's size policies before the file's own
//   LayoutLineOf         whether a widget is drawn as a line, and which way
#ifndef KELVADRO_PLATFORM_PANEL_FORM_LAYOUT_H
#define KELVADRO_PLATFORM_PANEL_FORM_LAYOUT_H

#include "platform/panel/form.h"
#include "platform/panel/layout.h"

#include <functional>

// What an engine measures of one widget, in the panel's pixels.
struct LayoutMeasured {
    LayoutSize minimum, preferred;     // its minimum size hint and size hint
    LayoutPolicy horizontal, vertical; // its class's own size policies
    int insetLeft = 0, insetTop = 0, insetRight = 0, insetBottom = 0; // around its layout
    int id = -1; // how LayoutPlace names it; -1: not placed
};

struct LayoutReader {
    std::function<LayoutMeasured(const FormWidget &)> measure;
    // The file's pixels (96 to an inch) in the panel's.
    std::function<int(int)> scale = [](int px) { return px; };
};

// Whose layout it is decides the margins it has unless the file says:
// the window's (11), another widget's (9) or one nested in a layout (0),
// as Qt's styles give them.
enum class LayoutOwner { Window, Widget, Layout };
LayoutBox LayoutOfForm(const FormLayout &layout, LayoutOwner owner, const LayoutReader &reader);

// Designer's Line, or a QFrame shaped as one, as Qt's form loader makes it:
// a Line runs the way its orientation says, across unless it says so.
enum class LayoutLine { None, Horizontal, Vertical };
LayoutLine LayoutLineOf(const FormWidget &widget);

// The size policies Qt gives a widget of the file's class, before the
// file's own `sizePolicy` (which LayoutOfForm lets win): what an engine
// that has no such widgets reports as measured.
void LayoutClassPolicies(const FormWidget &widget, LayoutPolicy *horizontal,
                         LayoutPolicy *vertical);

#endif
