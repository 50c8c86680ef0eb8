// What a panel file means to the engine, the same on every engine: the
// names it uses for the engine's own data, which widgets are controls and of
// what kind, how callbacks are bound, and the reasons a file is refused.
// Each engine reads the file its own way into a PanelForm; the rules here
// decide.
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
//   PanelBytesCheck    a panel file's bytes before any XML reader sees them:
//                      UTF-8, no character XML forbids and no document
//                      type declaration; 0, or
//                      ENGINE_ERR_FORMAT with the reason set
//
// PanelBind returns 0, or a negative ENGINE_ERR_* code with the reason set:
// an English text (context "PanelFile", translated by the engine) and its
// arguments.
#ifndef KELVADRO_PLATFORM_PANEL_RULES_H
#define KELVADRO_PLATFORM_PANEL_RULES_H

#include "platform/engine.h"
#include "platform/field_text.h"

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
};

int PanelBind(const PanelForm &form, int panelId, const CallbackEntry *table, std::size_t count,
              BoundPanel *bound, Reason *why);
std::string PanelDescribe(const PanelWidget &widget);
std::string ReasonFormat(const std::string &text, const std::vector<std::string> &args);
int PanelSendStateMark(int value, FieldMark *mark);
bool PanelNumber(const std::string &text, long *value);
// The system's XML readers differ in what they let through (other
// encodings, control characters, bytes that are no UTF-8): what either
// would refuse is refused before both.
int PanelBytesCheck(const std::string &bytes, Reason *why);

// Reasons for a panel file that the engines find while reading it.
namespace PanelReasons {
const char *const kNoFileName = KELVADRO_TEXT("PanelFile", "no file name given");
const char *const kNotFoundIn = KELVADRO_TEXT("PanelFile", "not found in %1");
const char *const kNotFound = KELVADRO_TEXT("PanelFile", "not found");
const char *const kNotARegularFile = KELVADRO_TEXT("PanelFile", "not a regular file");
const char *const kTooLarge = KELVADRO_TEXT("PanelFile", "too large to be a panel file");
const char *const kEmpty = KELVADRO_TEXT("PanelFile", "empty file");
const char *const kWrongRoot = KELVADRO_TEXT("PanelFile", "root element is <%1>, not <ui>");
const char *const kOldDesigner = KELVADRO_TEXT(
    "PanelFile", "the form is of version '%1', older than Designer 4's: open and save it in Qt Designer");
const char *const kOtherLanguage =
    KELVADRO_TEXT("PanelFile", "the form was made for %1, not C++: make it anew as a C++ form");
const char *const kDocumentType =
    KELVADRO_TEXT("PanelFile", "document type declarations are not allowed");
const char *const kNotWellFormed = KELVADRO_TEXT("PanelFile", "not well-formed XML (line %1: %2)");
const char *const kNotUsable = KELVADRO_TEXT("PanelFile", "not a usable form");
const char *const kEncoding =
    KELVADRO_TEXT("PanelFile", "the file is in %1; the panel reads UTF-8, as Designer writes it");
const char *const kNotUtf8 = KELVADRO_TEXT(
    "PanelFile", "bytes that are no UTF-8 at line %1; the panel reads UTF-8, as Designer writes it");
const char *const kTextOnly =
    KELVADRO_TEXT("PanelFile", "<%1> holds <%2>, where Designer writes only text");
const char *const kOneValue = KELVADRO_TEXT(
    "PanelFile", "<%1> holds <%2> after its value, where Designer writes one value");
const char *const kAttribute =
    KELVADRO_TEXT("PanelFile", "<%1> has the attribute '%2', which the panel does not read");
const char *const kOnlyTopLevel =
    KELVADRO_TEXT("PanelFile", "only top-level panels are supported");
} // namespace PanelReasons

#endif
