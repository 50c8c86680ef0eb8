// What a panel file means to the engine, the same on every engine: the
// names it uses for the engine's own data, which widgets are controls and of
// what kind, and how callbacks are bound.
//
//   PanelKindOfClass   the control kind a Designer class makes
//   PanelBind          check a form against a panel ID and the registered
//                      callbacks; its controls with their callbacks
//   PanelDescribe      how a reason names a widget
//   ReasonFormat       a reason's text with its %1 ... %9 filled in
//   PanelNumber        a whole number as a file writes one (white space
//                      around it allowed): true with *value set
//   PanelSendStateMark the field mark an ATTR_SEND_STATE value stands for:
//                      0, or ENGINE_ERR_ARGUMENT
//   PanelWhere         "path:line" for a reason, as editors jump to it
//
// PanelBind returns 0, or a negative ENGINE_ERR_* code with the reason set:
// an English text (context "PanelFile", translated by the engine) and its
// arguments.
#ifndef KELVADRO_PLATFORM_PANEL_RULES_H
#define KELVADRO_PLATFORM_PANEL_RULES_H

#include "platform/engine.h"
#include "platform/field_text.h"
#include "platform/panel/reasons.h"

#include <string>
#include <vector>

// Dynamic properties a panel file sets on its widgets for the engine.
#define PANEL_PROPERTY_PANEL_ID "panelId"
#define PANEL_PROPERTY_CONTROL_ID "controlId"
#define PANEL_PROPERTY_CALLBACK "callback"
#define PANEL_PROPERTY_SERIAL_PORTS "serialPorts" // on a ring: list the machine's ports

enum class ControlKind { None, Numeric, Button, Ring };

ControlKind PanelKindOfClass(const std::string &className);

// A property's value as the file gives it.
struct PanelValue {
    bool present = false;
    std::string text;    // as written ("8", "SetNum", "true")
    bool isBool = false; // written as a true/false value, whatever its text
    int line = 0;        // of the file, where it is written
};

struct PanelWidget {
    std::string className;
    std::string objectName;
    PanelValue controlId;
    PanelValue callback;
};

struct PanelForm {
    std::string className; // the top-level widget's
    PanelValue panelId;
    PanelValue callback;
    std::vector<PanelWidget> widgets; // every widget below the top level
};

struct BoundControl {
    int id;
    ControlKind kind;
    CtrlCallbackPtr callback; // nullptr: none bound
    std::size_t widget;       // index into PanelForm::widgets
};

struct BoundPanel {
    PanelCallbackPtr callback = nullptr;
    std::vector<BoundControl> controls;
};

struct Reason {
    const char *text = ""; // English; %1 ... %9 stand for the arguments
    std::vector<std::string> args;
    int line = 0; // of the panel file, where it stands; 0: the whole file
};

int PanelBind(const PanelForm &form, int panelId, const CallbackEntry *table, std::size_t count,
              BoundPanel *bound, Reason *why);
std::string PanelDescribe(const PanelWidget &widget);
std::string ReasonFormat(const std::string &text, const std::vector<std::string> &args);
int PanelSendStateMark(int value, FieldMark *mark);
// 64 bits on every system, so that no number reads as another on one.
bool PanelNumber(const std::string &text, long long *value);
// At most `bytes` of a text from the file, for a reason, cut before a
// character rather than inside one (the engines show a cut character
// differently).
std::string PanelClip(const std::string &text, std::size_t bytes);
// Where a reason stands, as an editor or a build log jumps to it:
// "path:line", or the path alone.
std::string PanelWhere(const std::string &path, const Reason &why);

#endif
