/*
 * Checks a form already read into memory against the closed list of classes, properties and values
 * that the panel takes, and says why a form is refused. PanelCheck() runs a Checker, which
 * collects the widget names, then walks widgets and layouts by mutual recursion, then looks at
 * colours across the whole form and last at the tab stops. Tables near the top say which class may
 * carry which property, and property() says which values that property may have. The first refusal
 * ends the check: it fills the Reason and its code is passed up through each caller.
 * PanelMightBeRich() stands apart from that walk and is asked about label texts.
 */
#include "platform/panel_vocabulary.h"

#include "platform/panel_look.h"
#include "platform/panel_style.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {

namespace Text {
// The texts are templates: fail() is given the arguments in the order of %1, %2 and so on, so a
// change to the placeholders here must be matched at each call that uses the text.
const char *const kTopLevel =
    KELVADRO_TEXT("PanelFile", "the top-level widget is a %1; use a QWidget");
const char *const kClass = KELVADRO_TEXT("PanelFile", "%1 is not shown by the panel: use %2");
const char *const kProperty =
    KELVADRO_TEXT("PanelFile", "%1 sets '%2', which the panel does not show: reset it in Designer");
const char *const kType =
    KELVADRO_TEXT("PanelFile", "%1 gives '%2' as <%3>, where Designer writes <%4>");
// Takes four arguments: who, the property or attribute, the value found, and a description of what
// is accepted. Long values are cut by the caller before they get here, so that a reason stays
// readable.
const char *const kValue = KELVADRO_TEXT("PanelFile", "%1 has '%2' = '%3'; the panel takes %4");
const char *const kRich = KELVADRO_TEXT(
    "PanelFile",
    "%1 has rich text, which the panel does not show: set the label's font instead, or its "
    "textFormat to Qt::PlainText");
const char *const kReadOnly = KELVADRO_TEXT(
    "PanelFile",
    "%1 is read-only; a station field is for entry: set 'enabled' to false to leave a station out");
const char *const kLayout = KELVADRO_TEXT(
    "PanelFile", "%1 is not a layout the panel lays out: use QVBoxLayout, QHBoxLayout, "
                 "QGridLayout or QFormLayout");
const char *const kCellTwice = KELVADRO_TEXT(
    "PanelFile", "%1 has two items in row %2, column %3, where Qt shows only one");
const char *const kElement = KELVADRO_TEXT("PanelFile", "%1 holds <%2>, which the panel does not use");
const char *const kHolder = KELVADRO_TEXT(
    "PanelFile", "%1 cannot hold other widgets: put them in a QGroupBox or QFrame");
const char *const kOutside = KELVADRO_TEXT(
    "PanelFile", "%1 is outside its parent's layout: put it in the layout");
const char *const kNoGeometry = KELVADRO_TEXT(
    "PanelFile", "%1 is in no layout and has no 'geometry': lay it out, or place it in Designer");
const char *const kNameTwice = KELVADRO_TEXT("PanelFile", "two widgets are named '%1'");
const char *const kNoSuchWidget =
    KELVADRO_TEXT("PanelFile", "%1 names '%2', which is no widget of the form");
const char *const kTooMany = KELVADRO_TEXT("PanelFile", "more than %1 widgets; a panel is one screen");
const char *const kStyle = KELVADRO_TEXT(
    "PanelFile",
    "%1 has a style sheet the panel does not show on every system, at '%2': use color, "
    "background-color, font-size and font-weight, by class or by #name");
const char *const kColours = KELVADRO_TEXT(
    "PanelFile",
    "%1 has a style sheet that colours %2, which the panel cannot colour on every system: "
    "colour the form, labels and station fields");
const char *const kPage = KELVADRO_TEXT(
    "PanelFile", "%1 is in a tab widget, which holds pages only: put it on a QWidget page");
const char *const kNoPages = KELVADRO_TEXT("PanelFile", "%1 has no pages, or more than %2");
const char *const kPalette = KELVADRO_TEXT(
    "PanelFile",
    "%1 has a palette the panel does not show on every system, at '%2': use WindowText for "
    "labels, Text and Base for station fields, the same for active and inactive windows");
const char *const kPaletteReach = KELVADRO_TEXT(
    "PanelFile",
    "%1 has a palette that colours %2, which the panel cannot colour on every system: give "
    "labels and station fields their palettes");
const char *const kPaletteAndSheet = KELVADRO_TEXT(
    "PanelFile",
    "%1 has a palette and %2 a style sheet, which Qt does not combine: colour with one of them");
const char *const kDisabledColour = KELVADRO_TEXT(
    "PanelFile",
    "%1 is disabled and has a text colour of its own, which only Qt would show: a disabled "
    "control keeps the system's colours");
const char *const kTooDeep =
    KELVADRO_TEXT("PanelFile", "widgets and layouts nested more than %1 deep");
} // namespace Text

// What a widget of each class may say, besides what every widget may.
struct ClassRule {
    const char *name;
    const char *properties; // space-separated
    // When false, a layout or a child in such a widget is refused with kHolder.
    bool holds;             // may hold other widgets
};

// The lists are matched word by word, so the spaces around the joined macros matter: without them
// two names would run together and neither would be found. A tab page does not take this list,
// only kPageProperties.
const char kCommon[] = "geometry enabled toolTip accessibleName accessibleDescription font "
                       "minimumSize maximumSize sizePolicy styleSheet palette " PANEL_PROPERTY_CONTROL_ID
                       " " PANEL_PROPERTY_CALLBACK;

// Being listed here only lets a class carry a property. The value is then judged by property(), so
// a new name needs a branch there or an entry in kEnums as well, or it is still refused at the end
// of that method.
const ClassRule kClasses[] = {
    {"QLabel", "text buddy alignment textFormat wordWrap", false},
    {"QPushButton", "text", false},
    {"QComboBox", PANEL_PROPERTY_SERIAL_PORTS, false},
    // The field's range, decimals and the rest are the program's: listed so
    // that a file may carry them, and put back when the panel loads.
    {"QDoubleSpinBox",
     "alignment value buttonSymbols minimum maximum decimals prefix suffix specialValueText "
     "singleStep wrapping accelerated keyboardTracking showGroupSeparator locale",
     false},
    {"QGroupBox", "title", true},
    // Its pages are QWidgets of their own rule, below.
    {"QTabWidget", "currentIndex tabPosition", true},
    {"QFrame", "frameShape frameShadow", true},
    {"Line", "orientation frameShape frameShadow", false},
};

// Classes Designer offers that the panel does not show, with what to use.
struct Instead {
    const char *name;
    const char *use;
};
// Searched only after a class has been found to have no rule, to make the reason more helpful.
// QWidget is here because a plain one is accepted just as the form itself or as a tab page, and
// neither of those gets as far as this table.
const Instead kInstead[] = {
    {"QLineEdit", "QLabel for text"},        {"QTextEdit", "QLabel for text"},
    {"QPlainTextEdit", "QLabel for text"},   {"QTextBrowser", "QLabel for text"},
    {"QLCDNumber", "QLabel for text"},       {"QSpinBox", "QDoubleSpinBox"},
    {"QStackedWidget", "QTabWidget, QGroupBox or QFrame"},
    {"QToolBox", "QGroupBox or QFrame"},     {"QScrollArea", "QGroupBox or QFrame"},
    {"QWidget", "QFrame"},                   {"QDockWidget", "QGroupBox or QFrame"},
    {"QMdiArea", "QGroupBox or QFrame"},     {"QToolButton", "QPushButton"},
    {"QCommandLinkButton", "QPushButton"},   {"QFontComboBox", "QComboBox"},
};
// Used when a refused class has no entry in kInstead, such as a custom widget.
const char kAnyClass[] =
    "QLabel, QPushButton, QComboBox, QDoubleSpinBox, QGroupBox, QFrame, QTabWidget or Line";
// A tab widget's page: a plain QWidget, which the panel shows as nothing
// but what it holds.
const char kPageProperties[] = "enabled font palette";

// Compared whole and with case against each flag of a set, after the set is split at its bars.
const char *const kAlignments[] = {
    "Qt::AlignLeft",    "Qt::AlignRight",  "Qt::AlignHCenter", "Qt::AlignJustify",
    "Qt::AlignLeading", "Qt::AlignTrailing", "Qt::AlignAbsolute", "Qt::AlignTop",
    "Qt::AlignBottom",  "Qt::AlignVCenter", "Qt::AlignBaseline", "Qt::AlignCenter"};

struct EnumRule {
    const char *property;
    const char *values; // space-separated
};
// A property has one entry here, whatever class or layout carries it, and property() stops at the
// first match. Qt::RichText is left out of textFormat; Qt::AutoText may stay because widget() then
// looks at the text itself.
const EnumRule kEnums[] = {
    {"textFormat", "Qt::PlainText Qt::AutoText"},
    {"frameShape", "QFrame::NoFrame QFrame::Box QFrame::Panel QFrame::StyledPanel QFrame::HLine "
                   "QFrame::VLine QFrame::WinPanel"},
    {"frameShadow", "QFrame::Plain QFrame::Raised QFrame::Sunken"},
    {"orientation", "Qt::Horizontal Qt::Vertical"},
    {"buttonSymbols",
     "QAbstractSpinBox::UpDownArrows QAbstractSpinBox::PlusMinus QAbstractSpinBox::NoButtons"},
    // Rows that wrap are as tall as the form's width allows, which only
    // one engine could work out.
    {"rowWrapPolicy", "QFormLayout::DontWrapRows"},
    // Tabs at the top: Windows' tab control draws them there only.
    {"tabPosition", "QTabWidget::North"},
    {"fieldGrowthPolicy", "QFormLayout::FieldsStayAtSizeHint QFormLayout::ExpandingFieldsGrow "
                          "QFormLayout::AllNonFixedFieldsGrow"},
    {"sizeType", "QSizePolicy::Fixed QSizePolicy::Minimum QSizePolicy::Maximum "
                 "QSizePolicy::Preferred QSizePolicy::Expanding QSizePolicy::MinimumExpanding "
                 "QSizePolicy::Ignored"},
};

// The bare names, as a size policy's hsizetype and vsizetype attributes carry them. A spacer's
// sizeType is an enum and has the same seven names with their QSizePolicy:: prefix in kEnums.
const char kPolicies[] = "Fixed Minimum Maximum Preferred Expanding MinimumExpanding Ignored";

// A space-separated list as a reason shows it: "a, b, c".
std::string listed(const char *list) {
    std::string out;
    for (const char *at = list; *at; ++at) {
        // A space becomes a comma only between two words: one at the start, at the end or before
        // another space adds nothing, so "a  b " gives "a, b". Looking at at[1] stays inside the
        // string, since *at is not the final zero.
        if (*at != ' ')
            out += *at;
        else if (!out.empty() && at[1] && at[1] != ' ')
            out += ", ";
    }
    return out;
}

// Both ends are included, as in the comparisons of the callers, which pass the same bounds to the
// test and to this text.
std::string range(long low, long high) {
    return std::to_string(low) + " to " + std::to_string(high);
}

// Good for one run only: the names, the count and the failed flag build up and are not reset. It
// keeps a reference to the form and a pointer to the reason, so both must outlive it. Methods
// returning int give 0 or the error code, and callers return a nonzero code at once, which keeps
// the first reason from being overwritten.
class Checker {
  public:
    Checker(const Form &form, Reason *why) : form_(form), why_(why) {}

    // The order matters. Names come first because a label's buddy may be a widget that appears
    // later in the form. Colours come after the walk, when each palette and style sheet has passed
    // its own check.
    int run() {
        // A loop that returns in its first round: an empty list passes, and otherwise the first
        // element is the one named. The same form is used for the other lists of unused elements.
        for (const std::string &element : form_.otherElements)
            return fail(Text::kElement, {"<ui>", element});
        const FormWidget &top = form_.top;
        // A dialog would close itself on Escape without a close request.
        if (top.className != "QWidget")
            return fail(Text::kTopLevel, {top.className});
        // Returns nothing, so failed_ is what tells whether the names were accepted.
        collectNames(top);
        if (failed_)
            return ENGINE_ERR_FORMAT;
        // The form itself is at depth 1 and counts as placed, so it needs no geometry.
        if (int rc = widget(top, 1, true, true))
            return rc;
        if (int rc = colours())
            return rc;
        // Only widgets are in names_, so a tab stop that names a layout or a spacer is refused
        // like one that names nothing.
        for (const std::string &stop : form_.tabStops)
            if (!names_.count(stop))
                return fail(Text::kNoSuchWidget, {"<tabstops>", stop});
        return 0;
    }

  private:
    // The one place that writes the reason. It returns the error code so that a check can refuse
    // in a single return statement; the two name collectors return nothing and rely on failed_
    // instead.
    int fail(const char *text, std::vector<std::string> args) {
        why_->text = text;
        why_->args = std::move(args);
        failed_ = true;
        return ENGINE_ERR_FORMAT;
    }

    // Goes through children and layouts alike and counts the form itself as one widget. Exactly
    // kWidgets are accepted; the next one fails.
    void collectNames(const FormWidget &w) {
        // The loops that call this do not stop on a failure, so later calls must do nothing, or
        // they could replace the first reason with another.
        if (failed_)
            return;
        if (++widgets_ > PanelLimits::kWidgets) {
            fail(Text::kTooMany, {std::to_string(PanelLimits::kWidgets)});
            return;
        }
        // insert() reports false in second when the name was there already. Names must be unique
        // across the whole form, not only among siblings, and two empty names clash like any
        // others.
        if (!names_.insert(w.name).second) {
            fail(Text::kNameTwice, {w.name});
            return;
        }
        for (const FormWidget &child : w.children)
            collectNames(child);
        if (w.layout)
            collectLayoutNames(*w.layout);
    }

    void collectLayoutNames(const FormLayout &layout) {
        for (const FormLayoutItem &item : layout.items) {
            // An item that is neither a widget nor a nested layout, such as a spacer, has no entry
            // in names_ but still counts towards kWidgets. The layouts themselves are not counted.
            // The test of failed_ in that last branch keeps an earlier reason in place.
            if (item.kind == FormLayoutItem::Widget)
                collectNames(item.widget);
            else if (item.kind == FormLayoutItem::Layout && item.layout)
                collectLayoutNames(*item.layout);
            else if (++widgets_ > PanelLimits::kWidgets && !failed_)
                fail(Text::kTooMany, {std::to_string(PanelLimits::kWidgets)});
        }
    }

    // The usual %1 of a reason: the name finds the object in Designer, the class tells what sort
    // of thing it is.
    static std::string describe(const FormWidget &w) {
        return "widget '" + w.name + "' (" + w.className + ")";
    }
    static std::string describe(const FormLayout &l) {
        return "layout '" + l.name + "' (" + l.className + ")";
    }

    // Null means the class is not listed. A result points into the static table, so it stays
    // valid.
    const ClassRule *classRule(const std::string &name) {
        for (const ClassRule &rule : kClasses)
            if (name == rule.name)
                return &rule;
        return nullptr;
    }

    // `page`: a tab widget's page.
    int widget(const FormWidget &w, int depth, bool top, bool placed, bool page = false) {
        // Widgets and layouts share one depth. With the form at 1, its layout is 2, a group box in
        // that layout 3, the box's own layout 4 and a label in it 5.
        if (depth > PanelLimits::kDepth)
            return fail(Text::kTooDeep, {std::to_string(PanelLimits::kDepth)});
        const std::string who = describe(w);
        // This reason does not use who, because who holds the whole overlong name; the name is
        // shown cut to 40 bytes instead.
        if (w.name.size() > PanelLimits::kText)
            return fail(Text::kValue, {"widget (" + w.className + ")", "name",
                                       w.name.substr(0, 40) + "...",
                                       "up to " + std::to_string(PanelLimits::kText) + " bytes"});
        static const ClassRule pageRule = {"QWidget", kPageProperties, true};
        // The form has no rule: its class was checked in run(), and its extra properties are named
        // where `known` is worked out. A null rule for a widget that is not the form therefore
        // means a class that is not listed.
        const ClassRule *rule = top ? nullptr : page ? &pageRule : classRule(w.className);
        if (page && w.className != "QWidget")
            return fail(Text::kPage, {who});
        // The one attribute accepted is a page's "title", the text on its tab. It goes through
        // property() and so has the same type and length limits as a group box's title.
        for (const auto &[name, value] : w.attributes) {
            if (!page || name != "title")
                return fail(Text::kElement, {who, "attribute name=\"" + name + "\""});
            if (int rc = property(who, name, value))
                return rc;
        }
        if (!top && !rule) {
            const char *use = kAnyClass;
            for (const Instead &instead : kInstead)
                if (w.className == instead.name)
                    use = instead.use;
            return fail(Text::kClass, {who, use});
        }
        for (const std::string &element : w.otherElements)
            return fail(Text::kElement, {who, element});
        // Checked here and not in property(), since the answer depends on the widget and on what
        // is inside it. The loop over the properties below must then skip styleSheet, for which
        // property() has no branch.
        if (const FormProperty *sheet = w.property("styleSheet"))
            if (int rc = style(w, who, *sheet, top))
                return rc;
        if (const FormProperty *palette = w.property("palette"))
            if (int rc = paletteReach(w, who, *palette, top))
                return rc;
        for (const auto &[name, value] : w.properties) {
            if (name == "styleSheet")
                continue;
            // Three sources are joined: what every widget but a page may say, what the class or
            // page rule adds, and the two names only the form may carry. A name that passes here
            // still has its value checked by property().
            const bool known = (!page && FormWordListed(name, kCommon)) ||
                               (rule && FormWordListed(name, rule->properties)) ||
                               (top && (name == "windowTitle" || name == PANEL_PROPERTY_PANEL_ID));
            if (!known) {
                // Gets a reason of its own, which tells the user to clear 'enabled' instead; the
                // general one would only say to reset the property.
                if (name == "readOnly" && w.className == "QDoubleSpinBox")
                    return fail(Text::kReadOnly, {who});
                return fail(Text::kProperty, {who, name});
            }
            if (int rc = property(who, name, value))
                return rc;
        }
        if (w.className == "QLabel") {
            const FormProperty *format = w.property("textFormat");
            // Only an explicit Qt::PlainText settles it. Without a textFormat Qt decides from the
            // text, as with Qt::AutoText, so in both cases a text that might be rich is refused.
            const bool plain = format && format->text == "Qt::PlainText";
            if (!plain && PanelMightBeRich(FormText(w, "text")))
                return fail(Text::kRich, {who});
            const std::string buddy = FormText(w, "buddy");
            if (w.property("buddy") && !names_.count(buddy))
                return fail(Text::kNoSuchWidget, {who, buddy});
        }
        if (w.className == "QComboBox" && w.items.size() > PanelLimits::kItems)
            return fail(Text::kValue, {who, "items", std::to_string(w.items.size()),
                                       "up to " + std::to_string(PanelLimits::kItems)});
        for (const std::string &item : w.items)
            if (item.size() > PanelLimits::kText)
                return fail(Text::kValue,
                            {who, "item", item.substr(0, 40) + "...",
                             "up to " + std::to_string(PanelLimits::kText) + " bytes"});
        // Placed means that something else decides the position: the widget is the form, an item
        // of a layout or a tab page. A widget that is none of these has only its geometry to say
        // where it goes.
        if (!placed && !w.property("geometry"))
            return fail(Text::kNoGeometry, {who});
        const bool holds = top || (rule && rule->holds);
        if (!holds && (w.layout || !w.children.empty()))
            return fail(Text::kHolder, {who});
        // A widget either has a layout or has children placed by geometry, not both. The first
        // child is the one named, though there may be more.
        if (w.layout && !w.children.empty())
            return fail(Text::kOutside, {describe(w.children.front())});
        const bool tabs = w.className == "QTabWidget" && !top && !page;
        if (tabs) {
            const long pages = long(w.children.size());
            if (w.layout || pages < 1 || pages > PanelLimits::kPages)
                return fail(Text::kNoPages, {who, std::to_string(PanelLimits::kPages)});
            // Tighter than the limit in property(), which does not know the number of pages: with
            // 3 pages the index may be 0 to 2.
            if (const FormProperty *current = w.property("currentIndex"))
                if (int rc = number(who, "currentIndex", *current, 0, pages - 1))
                    return rc;
        }
        // The children of a tab widget are its pages, so `tabs` is passed both as placed and as
        // page. Children of other widgets are in no layout here and must have a geometry of their
        // own.
        for (const FormWidget &child : w.children)
            if (int rc = widget(child, depth + 1, false, tabs, tabs))
                return rc;
        if (w.layout)
            return layout(*w.layout, depth + 1);
        return 0;
    }

    int layout(const FormLayout &l, int depth) {
        if (depth > PanelLimits::kDepth)
            return fail(Text::kTooDeep, {std::to_string(PanelLimits::kDepth)});
        const std::string who = describe(l);
        const bool grid = l.className == "QGridLayout";
        const bool form = l.className == "QFormLayout";
        if (!grid && !form && l.className != "QVBoxLayout" && l.className != "QHBoxLayout")
            return fail(Text::kLayout, {who});
        for (const std::string &element : l.otherElements)
            return fail(Text::kElement, {who, element});
        for (const auto &[name, value] : l.properties) {
            // Box layouts have a single direction and so take only "spacing" and the margins;
            // grids and forms may also set the two directions apart.
            const bool spacing =
                FormWordListed(name, "spacing leftMargin topMargin rightMargin bottomMargin") ||
                ((grid || form) && (name == "horizontalSpacing" || name == "verticalSpacing"));
            if (spacing) {
                if (int rc = number(who, name, value, 0, PanelLimits::kPixels))
                    return rc;
            } else if (form && FormWordListed(name, "labelAlignment formAlignment fieldGrowthPolicy "
                                            "rowWrapPolicy")) {
                if (int rc = property(who, name, value))
                    return rc;
            } else {
                return fail(Text::kProperty, {who, name});
            }
        }
        // These hold comma-separated numbers, one for each row, column or item, and list() checks
        // them. A grid has four such lists, other layouts only "stretch".
        for (const auto &[name, text] : l.attributes) {
            const bool known = grid ? FormWordListed(name, "rowstretch columnstretch rowminimumheight "
                                                   "columnminimumwidth")
                                    : name == "stretch";
            if (!known)
                return fail(Text::kProperty, {who, name});
            // Finds rowstretch and columnstretch as well as stretch. What is left, the minimum
            // heights and widths, is in pixels and has the pixel limit.
            const bool stretch = name.find("stretch") != std::string::npos;
            if (int rc = list(who, name, text, stretch ? PanelLimits::kStretch : PanelLimits::kPixels))
                return rc;
        }
        // A form's cells: one label and one field a row, or one item across it.
        std::set<std::pair<int, int>> cells;
        for (const FormLayoutItem &item : l.items) {
            // Only grids and forms have cells, so in a box layout any attribute on an item is
            // refused here. The range below therefore needs to tell only those two apart.
            for (const auto &[name, text] : item.attributes) {
                const bool known = grid ? FormWordListed(name, "row column rowspan colspan")
                                        : form && FormWordListed(name, "row column colspan");
                if (!known)
                    return fail(Text::kProperty, {who, "item " + name});
                const bool span = name == "rowspan" || name == "colspan";
                long n = 0;
                // Positions count from 0 and spans from 1. In a grid a row or column goes up to
                // kGridLines - 1 and a span up to kGridLines; in a form the column is 0 or 1 and
                // the colspan 1 or 2.
                const long low = span ? 1 : 0;
                const long high = !form ? PanelLimits::kGridLines - (span ? 0 : 1)
                                  : name == "row" ? PanelLimits::kGridLines - 1
                                  : span          ? 2
                                                  : 1;
                if (!PanelNumber(text, &n) || n < low || n > high)
                    return fail(Text::kValue, {who, name, text, range(low, high)});
            }
            if (form) {
                // Both must be written in the file, since the test for a cell used twice relies on
                // them. The range in the reason is chosen by the first letter of the name.
                for (const char *name : {"row", "column"})
                    if (!item.attributes.count(name))
                        return fail(Text::kValue,
                                    {who, name, "", range(0, name[0] == 'r' ? PanelLimits::kGridLines - 1 : 1)});
                // A form row has two columns, so an item across both can only start at the first.
                if (item.columnSpan > 1 && item.column != 0)
                    return fail(Text::kValue, {who, "colspan", std::to_string(item.columnSpan),
                                               "2 only from column 0"});
                // Across the row is the field's cell, as Qt keeps it.
                const int cell = item.columnSpan > 1 ? 1 : item.column;
                if (!cells.insert({item.row, cell}).second)
                    return fail(Text::kCellTwice,
                                {who, std::to_string(item.row), std::to_string(cell)});
            }
            if (grid) {
                for (const char *name : {"row", "column"})
                    if (!item.attributes.count(name))
                        return fail(Text::kValue,
                                    {who, name, "", range(0, PanelLimits::kGridLines - 1)});
                const std::string last =
                    "cells up to row and column " + std::to_string(PanelLimits::kGridLines - 1);
                // The sum is the first row after the item, so it may equal kGridLines but not pass
                // it: row 2 with a span of 3 covers rows 2, 3 and 4, and the sum is 5. Each value
                // was in range by itself above; this is what limits the two together.
                if (item.row + item.rowSpan > PanelLimits::kGridLines)
                    return fail(Text::kValue, {who, "rowspan", std::to_string(item.rowSpan), last});
                if (item.column + item.columnSpan > PanelLimits::kGridLines)
                    return fail(Text::kValue,
                                {who, "colspan", std::to_string(item.columnSpan), last});
            }
            // A widget in a layout counts as placed. An item that is neither widget nor layout
            // goes to spacer(), which finds its name and properties in the same item.widget field.
            if (item.kind == FormLayoutItem::Widget) {
                if (int rc = widget(item.widget, depth + 1, false, true))
                    return rc;
            } else if (item.kind == FormLayoutItem::Layout) {
                if (int rc = layout(*item.layout, depth + 1))
                    return rc;
            } else if (int rc = spacer(item.widget)) {
                return rc;
            }
        }
        return 0;
    }

    int style(const FormWidget &w, const std::string &who, const FormProperty &sheet, bool top) {
        if (int rc = type(who, "styleSheet", sheet, "string"))
            return rc;
        std::vector<PanelStyleRule> rules;
        std::string error;
        // Tested before parsing, so an overlong sheet is refused without being read.
        if (sheet.text.size() > 4 * PanelLimits::kText)
            return fail(Text::kValue, {who, "styleSheet", sheet.text.substr(0, 40) + "...",
                                       "up to " + std::to_string(4 * PanelLimits::kText) +
                                           " bytes"});
        if (!PanelStyleParse(sheet.text, &rules, &error))
            return fail(Text::kStyle, {who, error});
        for (const PanelStyleRule &rule : rules) {
            // Rules that set neither a text colour nor a background may reach any widget.
            if (!rule.style.hasColor && !rule.style.hasBackground)
                continue;
            const FormWidget *reached = nullptr;
            eachReached(w, top, [&](const FormWidget &inside, bool isTop) {
                int weight = 0;
                // The form, labels and station fields are the only widgets a colour may reach. A
                // coloured rule that also matches a push button inside is refused, but the same
                // rule passes where there is no such button. The weight is filled in by the match
                // and not needed here.
                const bool colourable = isTop || inside.className == "QLabel" ||
                                        inside.className == "QDoubleSpinBox";
                if (!reached && !colourable &&
                    PanelStyleMatches(rule, inside.className, inside.name, &weight))
                    reached = &inside;
            });
            if (reached)
                return fail(Text::kColours, {who, describe(*reached)});
        }
        return 0;
    }

    // Where a palette's roles reach a widget whose use of them Windows'
    // controls cannot show: a group box's title, a tab's text and a frame's
    // lines take WindowText in Qt; a ring's list takes Text and Base.
    int paletteReach(const FormWidget &w, const std::string &who, const FormProperty &value,
                     bool top) {
        PanelPalette palette;
        std::string error;
        // Returning 0 does not accept the palette: widget() goes on to hand it to property(),
        // which reads it again and refuses it with the reader's error.
        if (!value.element || !PanelPaletteRead(*value.element, &palette, &error))
            return 0; // refused with its property
        const FormWidget *reached = nullptr;
        eachReached(w, top, [&](const FormWidget &inside, bool) {
            const std::string &c = inside.className;
            // Each role is held against the classes that would use it, and QTabWidget stands in
            // both lists. A palette that sets only Base thus passes over a group box but is
            // refused over a combo box or a tab widget.
            const bool text = palette.hasWindowText &&
                              (c == "QGroupBox" || c == "QTabWidget" || c == "QFrame" || c == "Line");
            const bool field = (palette.hasText || palette.hasBase) &&
                               (c == "QComboBox" || c == "QTabWidget");
            if (!reached && (text || field))
                reached = &inside;
        });
        return reached ? fail(Text::kPaletteReach, {who, describe(*reached)}) : 0;
    }

    // Colours across the form: palettes and style sheets do not mix, and a
    // control the file disables keeps the system's text colour.
    int colours() {
        // One palette and one style sheet anywhere in the form are enough to refuse it, even on
        // widgets that have nothing to do with each other, or both on the same one. The first of
        // each is kept for the reason.
        const FormWidget *palette = form_.top.property("palette") ? &form_.top : nullptr;
        const FormWidget *sheet = form_.top.property("styleSheet") ? &form_.top : nullptr;
        FormEachWidget(form_.top, [&](const FormWidget &w) {
            if (!palette && w.property("palette"))
                palette = &w;
            if (!sheet && w.property("styleSheet"))
                sheet = &w;
        });
        if (palette && sheet)
            return fail(Text::kPaletteAndSheet, {describe(*palette), describe(*sheet)});
        // Works on the looks computed for the form, not on the properties as written. Only the two
        // classes that may have a colour of their own are tested.
        for (const auto &[w, look] : PanelLooks(form_))
            if (!look.enabled && look.style.hasColor &&
                (w->className == "QLabel" || w->className == "QDoubleSpinBox"))
                return fail(Text::kDisabledColour, {describe(*w)});
        return 0;
    }

    // A widget and every widget inside it.
    template <typename Fn> static void eachReached(const FormWidget &w, bool top, Fn fn) {
        // The flag is true only for w itself, and only when w is the form; everything inside gets
        // false. fn is copied, so a callback has to hand back its findings through captured
        // references, as `reached` does.
        fn(w, top);
        FormEachWidget(w, [&](const FormWidget &inside) { fn(inside, false); });
    }

    // A spacer is stored as a widget but not checked by widget(): it needs no class rule or
    // geometry and may have just these three properties.
    int spacer(const FormWidget &s) {
        const std::string who = "spacer '" + s.name + "'";
        for (const std::string &element : s.otherElements)
            return fail(Text::kElement, {who, element});
        for (const auto &[name, value] : s.properties) {
            if (!FormWordListed(name, "orientation sizeType sizeHint"))
                return fail(Text::kProperty, {who, name});
            if (int rc = property(who, name, value))
                return rc;
        }
        return 0;
    }

    // Several types may be accepted, but the reason names only the first, as the one Designer
    // writes. Order therefore matters in the callers: "double number" accepts both and tells the
    // user to expect double.
    int type(const std::string &who, const std::string &name, const FormProperty &value,
             const char *types) {
        if (FormWordListed(value.type, types))
            return 0;
        std::string first = types;
        first = first.substr(0, first.find(' '));
        return fail(Text::kType, {who, name, value.type, first});
    }

    int number(const std::string &who, const std::string &name, const FormProperty &value,
               long low, long high) {
        if (int rc = type(who, name, value, "number"))
            return rc;
        long n = 0;
        // The bounds are compared only if the text was read as a number, so n is not judged when
        // reading failed.
        if (!PanelNumber(value.text, &n) || n < low || n > high)
            return fail(Text::kValue, {who, name, value.text, range(low, high)});
        return 0;
    }

    int list(const std::string &who, const std::string &name, const std::string &text, long high) {
        std::size_t at = 0;
        int count = 0;
        // With "1,0,2" the commas are at 1 and 3 and the end is 5, so `at` goes 0, 2, 4 and then
        // 6, which ends the loop. The <= matters: an empty text, or the empty piece after a last
        // comma, is still put to PanelNumber instead of being passed over.
        while (at <= text.size()) {
            const std::size_t comma = std::min(text.find(',', at), text.size());
            long n = 0;
            if (++count > PanelLimits::kGridLines || !PanelNumber(text.substr(at, comma - at), &n) ||
                n < 0 || n > high)
                return fail(Text::kValue, {who, name, text.substr(0, 80),
                                           "up to " + std::to_string(PanelLimits::kGridLines) +
                                               " numbers, " + range(0, high)});
            at = comma + 1;
        }
        return 0;
    }

    // A part that is missing is refused like one out of range, with an empty value in the reason.
    // Callers must therefore test for optional parts first, as the font does with pointsize. With
    // noMaximum the single value kNoMaximum is let through although it is above high.
    int part(const std::string &who, const std::string &name, const FormProperty &value,
             const char *key, long low, long high, bool noMaximum = false) {
        auto it = value.parts.find(key);
        long n = 0;
        if (it == value.parts.end() || !PanelNumber(it->second, &n) ||
            ((n < low || n > high) && !(noMaximum && n == PanelLimits::kNoMaximum)))
            return fail(Text::kValue, {who, name + "." + key,
                                       it == value.parts.end() ? "" : it->second.substr(0, 40),
                                       range(low, high)});
        return 0;
    }

    // The other half of part(): this refuses parts that are unknown, part() those that are missing
    // or out of range.
    int onlyParts(const std::string &who, const std::string &name, const FormProperty &value,
                  const char *keys) {
        for (const auto &[key, text] : value.parts)
            if (!FormWordListed(key, keys))
                return fail(Text::kProperty, {who, name + "." + key});
        return 0;
    }

    // Judges the type and value by the property's name alone; whether the class may carry it was
    // decided by the caller. The branches are tried in order and each one returns, so a name
    // belongs to the first branch that lists it.
    int property(const std::string &who, const std::string &name, const FormProperty &value) {
        const long px = PanelLimits::kPixels;
        if (FormWordListed(name, "text title toolTip accessibleName accessibleDescription windowTitle "
                         "prefix suffix specialValueText " PANEL_PROPERTY_CALLBACK)) {
            if (int rc = type(who, name, value, "string cstring"))
                return rc;
            if (value.text.size() > PanelLimits::kText)
                return fail(Text::kValue, {who, name, value.text.substr(0, 40) + "...",
                                           "up to " + std::to_string(PanelLimits::kText) +
                                               " bytes"});
            return 0;
        }
        // Only the type is checked here. Whether the buddy exists is checked in widget(), where
        // names_ is looked up for labels.
        if (name == "buddy")
            return type(who, name, value, "cstring string");
        if (FormWordListed(name, "enabled wordWrap wrapping accelerated keyboardTracking showGroupSeparator "
                         PANEL_PROPERTY_SERIAL_PORTS)) {
            if (int rc = type(who, name, value, "bool"))
                return rc;
            if (value.text != "true" && value.text != "false")
                return fail(Text::kValue, {who, name, value.text, "true or false"});
            // A label that wraps is as tall as its width allows, which only
            // one engine could work out.
            if (name == "wordWrap" && value.text == "true")
                return fail(Text::kProperty, {who, name});
            return 0;
        }
        if (name == "geometry") {
            if (int rc = type(who, name, value, "rect"))
                return rc;
            if (int rc = onlyParts(who, name, value, "x y width height"))
                return rc;
            // A position may be negative, a size may not, though 0 is accepted. All four parts
            // must be present.
            for (const char *key : {"x", "y"})
                if (int rc = part(who, name, value, key, -px, px))
                    return rc;
            for (const char *key : {"width", "height"})
                if (int rc = part(who, name, value, key, 0, px))
                    return rc;
            return 0;
        }
        if (name == "minimumSize" || name == "maximumSize" || name == "sizeHint") {
            if (int rc = type(who, name, value, "size"))
                return rc;
            if (int rc = onlyParts(who, name, value, "width height"))
                return rc;
            // Only maximumSize may hold Qt's value for no limit, which is far above the pixel
            // range.
            for (const char *key : {"width", "height"})
                if (int rc = part(who, name, value, key, 0, px, name == "maximumSize"))
                    return rc;
            return 0;
        }
        if (name == "sizePolicy") {
            if (int rc = type(who, name, value, "sizepolicy"))
                return rc;
            if (int rc = onlyParts(who, name, value, "horstretch verstretch"))
                return rc;
            for (const auto &[key, text] : value.attributes)
                if (!FormWordListed(key, "hsizetype vsizetype") || !FormWordListed(text, kPolicies))
                    return fail(Text::kValue, {who, name + "." + key, text, listed(kPolicies)});
            // Unlike the sides of a size, both stretches may be left out, so each is looked up
            // before part() is called.
            for (const char *key : {"horstretch", "verstretch"})
                if (value.parts.count(key))
                    if (int rc = part(who, name, value, key, 0, PanelLimits::kStretch))
                        return rc;
            return 0;
        }
        if (name == "font") {
            if (int rc = type(who, name, value, "font"))
                return rc;
            // Size, family, bold and italic look alike on every system;
            // weights between, kerning and hinting do not.
            if (int rc = onlyParts(who, name, value, "family pointsize bold italic underline "
                                                     "strikeout"))
                return rc;
            if (value.parts.count("pointsize"))
                if (int rc = part(who, name, value, "pointsize", 1, PanelLimits::kPointSize))
                    return rc;
            auto family = value.parts.find("family");
            if (family != value.parts.end() && family->second.size() > 64)
                return fail(Text::kValue, {who, "font.family", family->second.substr(0, 40),
                                           "up to 64 bytes"});
            for (const char *key : {"bold", "italic", "underline", "strikeout"}) {
                auto it = value.parts.find(key);
                if (it == value.parts.end())
                    continue;
                // Bold and italic may be true or false. Underline and strikeout are accepted only
                // as false, so a file that writes them out unset still passes.
                const bool flag = std::strcmp(key, "bold") == 0 || std::strcmp(key, "italic") == 0;
                if (it->second != "false" && !(flag && it->second == "true"))
                    return fail(Text::kValue, {who, name + "." + key, it->second,
                                               flag ? "true or false" : "false"});
            }
            return 0;
        }
        // The widest range for any tab widget; widget() holds the index against the actual number
        // of pages afterwards.
        if (name == "currentIndex")
            return number(who, name, value, 0, PanelLimits::kPages - 1);
        if (name == "palette") {
            if (int rc = type(who, name, value, "palette"))
                return rc;
            PanelPalette palette;
            std::string error;
            if (!value.element || !PanelPaletteRead(*value.element, &palette, &error))
                return fail(Text::kPalette, {who, error});
            return 0;
        }
        if (name == "alignment" || name == "labelAlignment" || name == "formAlignment") {
            if (int rc = type(who, name, value, "set"))
                return rc;
            // Splits at the bars as list() does at commas: "Qt::AlignRight|Qt::AlignVCenter" gives
            // two flags, with the bar at 14 and the second starting at 15. An empty set still goes
            // round once and is refused, as the empty flag is not in the table. Spaces around a
            // bar are not trimmed.
            std::size_t at = 0;
            while (at <= value.text.size()) {
                const std::size_t bar = std::min(value.text.find('|', at), value.text.size());
                const std::string flag = value.text.substr(at, bar - at);
                bool ok = false;
                for (const char *known : kAlignments)
                    ok = ok || flag == known;
                if (!ok)
                    return fail(Text::kValue, {who, name, flag.substr(0, 40), "Qt::Align... flags"});
                at = bar + 1;
            }
            return 0;
        }
        for (const EnumRule &rule : kEnums)
            if (name == rule.property) {
                if (int rc = type(who, name, value, "enum"))
                    return rc;
                if (!FormWordListed(value.text, rule.values))
                    return fail(Text::kValue, {who, name, value.text.substr(0, 60), listed(rule.values)});
                return 0;
            }
        if (name == "value") {
            if (int rc = type(who, name, value, "double number"))
                return rc;
            double v = 0;
            // The length is tested first, so a longer text does not reach FormValueRead.
            if (value.text.size() > 40 || !FormValueRead(value.text, &v))
                return fail(Text::kValue, {who, name, value.text.substr(0, 40),
                                           "0 to 65535.99, up to 2 decimals"});
            return 0;
        }
        // Only the type and the length are checked, as these values are the program's and not the
        // file's to set.
        if (FormWordListed(name, "minimum maximum singleStep decimals")) {
            if (int rc = type(who, name, value, "double number"))
                return rc;
            if (value.text.size() > 40)
                return fail(Text::kValue, {who, name, value.text.substr(0, 40) + "...",
                                           "a number"});
            return 0;
        }
        if (name == "locale") // the operator's, whatever the file says
            return type(who, name, value, "locale");
        // The engine's own numbers are checked when the panel is bound.
        if (name == PANEL_PROPERTY_CONTROL_ID || name == PANEL_PROPERTY_PANEL_ID) {
            // A whole number; which ones are the engine's to say when the
            // panel is bound. Qt's loader reads any other text as 0.
            long n = 0;
            if (value.text.size() > 40 || !PanelNumber(value.text, &n))
                return fail(Text::kValue, {who, name, value.text.substr(0, 40), "a whole number"});
            return 0;
        }
        // Reached when a table or a layout's list names a property that has no branch above and no
        // entry in kEnums.
        return fail(Text::kProperty, {who, name});
    }

    const Form &form_;
    Reason *why_;
    // Set by fail() and read only while names are collected, where no return code is passed up.
    bool failed_ = false;
    // Counts spacers as well as widgets.
    int widgets_ = 0;
    // Complete before widget() starts, and only read from then on.
    std::set<std::string> names_;
};

// Covers the same set in any locale and takes any char, where std::isspace may not be given a
// negative one.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
// Bytes from 0x80 up count as letters, so a '<' before a UTF-8 letter may also open a tag. The
// cast is needed where char is signed: such bytes are negative there and would never compare as
// 0x80 or more.
bool isAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           (static_cast<unsigned char>(c) >= 0x80);
}

} // namespace

// Returns 0 or ENGINE_ERR_FORMAT. The reason is written only on a refusal and through an unchecked
// pointer, so `why` must not be null; after a 0 it is as the caller left it.
int PanelCheck(const Form &form, Reason *why) {
    return Checker(form, why).run();
}

// What Qt's label takes for rich text, a little wider: the first line
// holds a tag, a "<!doctype" or an "&lt;". Whatever is taken as rich here is
// refused on every engine, so wider only means refused a little sooner.
bool PanelMightBeRich(const std::string &text) {
    // Blank lines at the start are skipped, so the first line below is the first one with
    // something on it.
    std::size_t at = 0;
    while (at < text.size() && isSpace(text[at]))
        ++at;
    if (text.compare(at, 5, "<?xml") == 0) {
        const std::size_t end = text.find("?>", at);
        // An XML declaration that is never closed leaves nothing to scan, and the text counts as
        // plain.
        at = end == std::string::npos ? text.size() : end + 2;
        while (at < text.size() && isSpace(text[at]))
            ++at;
    }
    for (; at < text.size() && text[at] != '\n'; ++at) {
        if (text.compare(at, 4, "&lt;") == 0)
            return true;
        if (text[at] != '<')
            continue;
        // A tag is '<', perhaps '!' or '/', then a letter or digit, with a '>' anywhere later,
        // even on another line. "<b>on" and "x<5, y>2" both count as rich; "x < 5, y > 2" does
        // not, because a space follows the '<'.
        std::size_t i = at + 1;
        if (i < text.size() && (text[i] == '!' || text[i] == '/'))
            ++i;
        if (i < text.size() && isAlnum(text[i]) && text.find('>', i) != std::string::npos)
            return true;
    }
    return false;
}
