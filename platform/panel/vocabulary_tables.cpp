#include "platform/panel/vocabulary_tables.h"

namespace PanelVocabulary {

const char kCommon[] =
    "geometry enabled toolTip accessibleName accessibleDescription font "
    "minimumSize maximumSize sizePolicy styleSheet palette " PANEL_PROPERTY_CONTROL_ID
    " " PANEL_PROPERTY_CALLBACK;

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
const Instead kInstead[] = {
    {"QLineEdit", "QLabel for text"},
    {"QTextEdit", "QLabel for text"},
    {"QPlainTextEdit", "QLabel for text"},
    {"QTextBrowser", "QLabel for text"},
    {"QLCDNumber", "QLabel for text"},
    {"QSpinBox", "QDoubleSpinBox"},
    {"QStackedWidget", "QTabWidget, QGroupBox or QFrame"},
    {"QToolBox", "QGroupBox or QFrame"},
    {"QScrollArea", "QGroupBox or QFrame"},
    {"QWidget", "QFrame"},
    {"QDockWidget", "QGroupBox or QFrame"},
    {"QMdiArea", "QGroupBox or QFrame"},
    {"QToolButton", "QPushButton"},
    {"QCommandLinkButton", "QPushButton"},
    {"QFontComboBox", "QComboBox"},
};
const char kAnyClass[] =
    "QLabel, QPushButton, QComboBox, QDoubleSpinBox, QGroupBox, QFrame, QTabWidget or Line";
// A tab widget's page: a plain QWidget, which the panel shows as nothing
// but what it holds.
const char kPageProperties[] = "enabled font palette";

const char *const kAlignments[kAlignmentCount] = {
    "Qt::AlignLeft",    "Qt::AlignRight",    "Qt::AlignHCenter",  "Qt::AlignJustify",
    "Qt::AlignLeading", "Qt::AlignTrailing", "Qt::AlignAbsolute", "Qt::AlignTop",
    "Qt::AlignBottom",  "Qt::AlignVCenter",  "Qt::AlignBaseline", "Qt::AlignCenter"};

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

const char kPolicies[] = "Fixed Minimum Maximum Preferred Expanding MinimumExpanding Ignored";

const char kTextProperties[] =
    "text title toolTip accessibleName accessibleDescription windowTitle "
    "prefix suffix specialValueText " PANEL_PROPERTY_CALLBACK;
const char kBoolProperties[] = "enabled wordWrap wrapping accelerated keyboardTracking "
                               "showGroupSeparator " PANEL_PROPERTY_SERIAL_PORTS;
const char kLayoutSpacing[] = "spacing leftMargin topMargin rightMargin bottomMargin";
const char kGridSpacing[] = "horizontalSpacing verticalSpacing";
const char kFormProperties[] = "labelAlignment formAlignment fieldGrowthPolicy rowWrapPolicy";
const char kGridAttributes[] = "rowstretch columnstretch rowminimumheight columnminimumwidth";
const char kSpacerProperties[] = "orientation sizeType sizeHint";

const std::size_t kClassCount = sizeof kClasses / sizeof kClasses[0];
const std::size_t kInsteadCount = sizeof kInstead / sizeof kInstead[0];
const std::size_t kEnumCount = sizeof kEnums / sizeof kEnums[0];

} // namespace PanelVocabulary
