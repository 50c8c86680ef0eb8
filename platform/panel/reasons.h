// Every reason a panel file is refused for, in one place: what the file's
// bytes and XML break, what the form holds that the panel does not show,
// and what does not fit the program it is loaded by. English texts
// (context "PanelFile", translated by the engine) with %1 ... %9 for their
// arguments; a Reason names the line of the file where it stands.
#ifndef KELVADRO_PLATFORM_PANEL_REASONS_H
#define KELVADRO_PLATFORM_PANEL_REASONS_H

#include "platform/field_text.h"

namespace PanelReasons {

// Finding and reading the file.
const char *const kNoFileName = KELVADRO_TEXT("PanelFile", "no file name given");
// %1 is args[0] of the Reason, %2 is args[1] and so on. ReasonFormat leaves a number without an
// argument standing in the text, so a text and the arguments given with it must change together.
const char *const kNotFoundIn = KELVADRO_TEXT("PanelFile", "not found in %1");
const char *const kNotFound = KELVADRO_TEXT("PanelFile", "not found");
const char *const kNotARegularFile = KELVADRO_TEXT("PanelFile", "not a regular file");
// PanelRead gives this above kPanelFileMax; the limit is not an argument, so the text names no
// figure.
const char *const kTooLarge = KELVADRO_TEXT("PanelFile", "too large to be a panel file");
// Also for a file that holds nothing but spaces, tabs and line breaks.
const char *const kEmpty = KELVADRO_TEXT("PanelFile", "empty file");
const char *const kWrongRoot = KELVADRO_TEXT("PanelFile", "root element is <%1>, not <ui>");
const char *const kOldDesigner = KELVADRO_TEXT(
    "PanelFile",
    "the form is of version '%1', older than Designer 4's: open and save it in Qt Designer");
const char *const kOtherLanguage =
    KELVADRO_TEXT("PanelFile", "the form was made for %1, not C++: make it anew as a C++ form");
const char *const kDocumentType =
    KELVADRO_TEXT("PanelFile", "document type declarations are not allowed");
// The line is part of this sentence, apart from Reason::line, which PanelWhere puts after the
// path.
const char *const kNotWellFormed = KELVADRO_TEXT("PanelFile", "not well-formed XML (line %1: %2)");
const char *const kNotUsable = KELVADRO_TEXT("PanelFile", "not a usable form");
// For an encoding that can be named; bytes that break UTF-8 have kNotUtf8, whose argument is a
// line.
const char *const kEncoding =
    KELVADRO_TEXT("PanelFile", "the file is in %1; the panel reads UTF-8, as Designer writes it");
const char *const kNotUtf8 = KELVADRO_TEXT(
    "PanelFile",
    "bytes that are no UTF-8 at line %1; the panel reads UTF-8, as Designer writes it");
const char *const kTextOnly =
    KELVADRO_TEXT("PanelFile", "<%1> holds <%2>, where Designer writes only text");
// Takes the same two arguments as kTextOnly, the outer element first, but is about an element that
// follows a value.
const char *const kOneValue =
    KELVADRO_TEXT("PanelFile", "<%1> holds <%2> after its value, where Designer writes one value");
const char *const kAttribute =
    KELVADRO_TEXT("PanelFile", "<%1> has the attribute '%2', which the panel does not read");
const char *const kOnlyTopLevel = KELVADRO_TEXT("PanelFile", "only top-level panels are supported");
const char *const kXmlVersion = KELVADRO_TEXT(
    "PanelFile", "the file is XML %1; the panel reads XML 1.0, as Designer writes it");
const char *const kNamespace =
    KELVADRO_TEXT("PanelFile", "'%1' belongs to a namespace, which Designer does not write");
// %2 is text from the file and can be long; PanelClip cuts such a text without splitting a
// character.
const char *const kText =
    KELVADRO_TEXT("PanelFile", "<%1> holds the text '%2', where Designer writes none");
const char *const kNoName = KELVADRO_TEXT("PanelFile", "<%1> has no name");
const char *const kSecond = KELVADRO_TEXT(
    "PanelFile",
    "<%1> holds a second <%2>, which Qt's form loader drops without a word: write one");
const char *const kQtName = KELVADRO_TEXT(
    "PanelFile",
    "%1 has a name that begins with 'qt_', which Qt keeps for its own widgets: rename it");
// The pieces of a split text are joined with nothing between them, so the space that ends the
// first piece is needed.
const char *const kReference = KELVADRO_TEXT(
    "PanelFile",
    "the reference '%1' stands for a character the systems' XML readers read apart: write the "
    "character itself, or leave it out");
const char *const kNameNotAscii =
    KELVADRO_TEXT("PanelFile", "a name or markup outside ASCII, which Designer does not write");
// The limit counts bytes, not characters: in UTF-8 a character takes up to four, so a text can
// pass the limit with far fewer characters.
const char *const kLongText = KELVADRO_TEXT(
    "PanelFile", "a text or value of more than %1 bytes, far more than any panel holds");
const char *const kManyAttributes = KELVADRO_TEXT(
    "PanelFile", "an element with more than %1 attributes, far more than Designer writes");
const char *const kLineInValue = KELVADRO_TEXT(
    "PanelFile", "a line break inside an attribute's value, which Designer does not write: "
                 "keep the value on one line");

// What the form holds that the panel does not show.
const char *const kTopLevel =
    KELVADRO_TEXT("PanelFile", "the top-level widget is a %1; use a QWidget");
const char *const kClass = KELVADRO_TEXT("PanelFile", "%1 is not shown by the panel: use %2");
// For a property the panel does not show at all; one that it shows, but not with this value, has
// kValue.
const char *const kProperty =
    KELVADRO_TEXT("PanelFile", "%1 sets '%2', which the panel does not show: reset it in Designer");
// About the element that holds the value, not the value itself: %3 is the one found, %4 the one
// expected.
const char *const kType =
    KELVADRO_TEXT("PanelFile", "%1 gives '%2' as <%3>, where Designer writes <%4>");
// %4 completes the sentence after "the panel takes", so it has to be a phrase that reads on from
// there.
const char *const kValue = KELVADRO_TEXT("PanelFile", "%1 has '%2' = '%3'; the panel takes %4");
const char *const kRich = KELVADRO_TEXT(
    "PanelFile",
    "%1 has rich text, which the panel does not show: set the label's font instead, or its "
    "textFormat to Qt::PlainText");
const char *const kReadOnly = KELVADRO_TEXT(
    "PanelFile",
    "%1 is read-only; a station field is for entry: set 'enabled' to false to leave a station out");
// The layouts are named in the text itself, so taking another one means changing this text and its
// translations.
const char *const kLayout = KELVADRO_TEXT(
    "PanelFile", "%1 is not a layout the panel lays out: use QVBoxLayout, QHBoxLayout, "
                 "QGridLayout or QFormLayout");
const char *const kCellTwice = KELVADRO_TEXT(
    "PanelFile",
    "%1 is in row %2, column %3 of %4, which holds another item there: Qt shows only one");
const char *const kElement =
    KELVADRO_TEXT("PanelFile", "%1 holds <%2>, which the panel does not use");
const char *const kHolder =
    KELVADRO_TEXT("PanelFile", "%1 cannot hold other widgets: put them in a QGroupBox or QFrame");
const char *const kOutside =
    KELVADRO_TEXT("PanelFile", "%1 is outside its parent's layout: put it in the layout");
// A widget gets its place from a layout or from its geometry; this is for one with neither,
// kOutside for one that its parent's layout leaves out.
const char *const kNoGeometry = KELVADRO_TEXT(
    "PanelFile", "%1 is in no layout and has no 'geometry': lay it out, or place it in Designer");
// Sheets pick widgets by #name and other parts of a form refer to them by name, so a name held
// twice would be ambiguous.
const char *const kNameTwice = KELVADRO_TEXT("PanelFile", "two widgets are named '%1'");
const char *const kNoSuchWidget =
    KELVADRO_TEXT("PanelFile", "%1 names '%2', which is no widget of the form");
const char *const kTooMany =
    KELVADRO_TEXT("PanelFile", "%1 is past the first %2 widgets; a panel is one screen");
// The properties listed are the ones PanelLooks takes from a sheet: text colour, background, size
// and weight.
const char *const kStyle = KELVADRO_TEXT(
    "PanelFile",
    "%1 has a style sheet the panel does not show on every system, at '%2': use color, "
    "background-color, font-size and font-weight, by class or by #name");
// Here the trouble is what the sheet colours, %2, where kStyle is about what the sheet says.
const char *const kColours = KELVADRO_TEXT(
    "PanelFile",
    "%1 has a style sheet that colours %2, which the panel cannot colour on every system: "
    "colour the form, labels and station fields");
const char *const kPage = KELVADRO_TEXT(
    "PanelFile", "%1 is in a tab widget, which holds pages only: put it on a QWidget page");
// One text for both ends of the range, so %2 is needed even when there are no pages.
const char *const kNoPages = KELVADRO_TEXT("PanelFile", "%1 has no pages, or more than %2");
// These are the roles PanelLooks reads: windowText for a QLabel, text and base for a
// QDoubleSpinBox.
const char *const kPalette = KELVADRO_TEXT(
    "PanelFile",
    "%1 has a palette the panel does not show on every system, at '%2': use WindowText for "
    "labels, Text and Base for station fields, the same for active and inactive windows");
// A palette goes down to everything inside its widget, so one set on a container can reach
// controls that set none themselves.
const char *const kPaletteReach = KELVADRO_TEXT(
    "PanelFile",
    "%1 has a palette that colours %2, which the panel cannot colour on every system: give "
    "labels and station fields their palettes");
// %1 and %2 can be different widgets, since palettes and sheets both come down from parents.
const char *const kPaletteAndSheet = KELVADRO_TEXT(
    "PanelFile",
    "%1 has a palette and %2 a style sheet, which Qt does not combine: colour with one of them");
// PanelLooks gives a colour without regard to `enabled`, and a widget is also disabled by a
// parent, so the two can meet without either being set on the widget itself.
const char *const kDisabledColour = KELVADRO_TEXT(
    "PanelFile",
    "%1 is disabled and has a text colour of its own, which only Qt would show: a disabled "
    "control keeps the system's colours");
// Layouts count as well as widgets: PanelLooks calls itself deeper for both, so its stack use
// grows with this depth.
const char *const kTooDeep =
    KELVADRO_TEXT("PanelFile", "%1 is nested more than %2 deep in widgets and layouts");
const char *const kZorder = KELVADRO_TEXT("PanelFile", "<zorder> names '%1' twice");
const char *const kTabStopTwice = KELVADRO_TEXT("PanelFile", "<tabstops> names '%1' twice");
const char *const kItems =
    KELVADRO_TEXT("PanelFile", "%1 holds <item>, which only a QComboBox has: remove the items");
// A character outside the Basic Multilingual Plane counts as two UTF-16 units, so a name can be
// too long with fewer characters than %3.
const char *const kFontFamily = KELVADRO_TEXT(
    "PanelFile", "%1 has the font family '%2', longer than the %3 characters (UTF-16 units) "
                 "Windows keeps of a font's name: use a shorter name of the family");
// A station field placed by its geometry that the operator cannot see,
// which Tab, its label's mnemonic and Enter would still reach.
const char *const kFieldEmpty = KELVADRO_TEXT(
    "PanelFile", "station field '%1' is %2 x %3 pixels, which shows nothing: give it a width "
                 "and a height, or put it in a layout");
// %2 x %3 is the window's size here, but the field's own size in kFieldEmpty.
const char *const kFieldOutsideWindow = KELVADRO_TEXT(
    "PanelFile", "station field '%1' lies outside the window, which is %2 x %3 pixels: move it "
                 "inside, or put it in a layout");
const char *const kFieldOutside = KELVADRO_TEXT(
    "PanelFile", "station field '%1' lies outside %2, which cuts it off: move it inside, or put "
                 "it in a layout");
const char *const kFieldCovered = KELVADRO_TEXT(
    "PanelFile", "station field '%1' overlaps %2, which may be drawn over it: move them apart");

// What does not fit the program that loads the panel.
const char *const kNoPanelId =
    KELVADRO_TEXT("PanelFile", "has no panel %1 (no '%2' property on the form)");
// %1 is the ID as the file writes it, not a parsed number, so this also serves for text that is no
// number.
const char *const kOtherPanel = KELVADRO_TEXT("PanelFile", "holds panel %1, not panel %2");
// Given both when the name is missing from the table and when its entry has no panel callback.
const char *const kPanelCallback =
    KELVADRO_TEXT("PanelFile", "panel callback '%1' is not registered");
const char *const kCallbackNoId = KELVADRO_TEXT("PanelFile", "%1 has a callback but no '%2'");
// The range is spelled out here and tested in PanelBind; the two must agree.
const char *const kControlId =
    KELVADRO_TEXT("PanelFile", "%1 has control ID '%2'; the panel takes 1 to 2147483647");
// PanelBind reports this at the line of the second use.
const char *const kIdTwice = KELVADRO_TEXT("PanelFile", "control ID %1 is used twice");
// The classes named are those PanelKindOfClass gives a kind; a new kind has to be added in both
// places.
const char *const kNotAControl = KELVADRO_TEXT(
    "PanelFile", "%1 cannot be a control: use QDoubleSpinBox, QPushButton or QComboBox");
// The callback comes first and the widget second, the other way round from kCallbackNoId.
const char *const kControlCallback =
    KELVADRO_TEXT("PanelFile", "control callback '%1' of %2 is not registered");

} // namespace PanelReasons

#endif
