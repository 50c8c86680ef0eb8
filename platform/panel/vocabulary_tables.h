// The part of Designer's vocabulary the panel shows, as tables: which
// classes, properties, enumerations and layout attributes a file may use.
// The vocabulary's check reads them; so does the test generator that
// writes Designer files from them, so that what is tested is what is
// checked.
#ifndef KELVADRO_PLATFORM_PANEL_VOCABULARY_TABLES_H
#define KELVADRO_PLATFORM_PANEL_VOCABULARY_TABLES_H

#include "platform/panel/rules.h"

#include <cstddef>

namespace PanelVocabulary {

// What a widget of each class may say, besides what every widget may.
struct ClassRule {
    const char *name;
    const char *properties; // space-separated
    bool holds;             // may hold other widgets
};
extern const ClassRule kClasses[];
extern const std::size_t kClassCount;
// What every widget but a tab page may say.
extern const char kCommon[];

// Classes Designer offers that the panel does not show, with what to use.
struct Instead {
    const char *name;
    const char *use;
};
extern const Instead kInstead[];
extern const std::size_t kInsteadCount;
extern const char kAnyClass[];
// A tab widget's page: a plain QWidget, which the panel shows as nothing
// but what it holds.
extern const char kPageProperties[];

const std::size_t kAlignmentCount = 12;
extern const char *const kAlignments[kAlignmentCount];

struct EnumRule {
    const char *property;
    const char *values; // space-separated
};
extern const EnumRule kEnums[];
extern const std::size_t kEnumCount;
// A size policy's types.
extern const char kPolicies[];

// Properties by the kind of value they take (space-separated).
extern const char kTextProperties[]; // a string, up to PanelLimits::kText bytes
extern const char kBoolProperties[]; // true or false
extern const char kLayoutSpacing[];  // pixels, on every layout
extern const char kGridSpacing[];    // pixels, on grids and forms
extern const char kFormProperties[]; // a form layout's own
extern const char kGridAttributes[]; // a grid's lists of numbers
extern const char kSpacerProperties[];

} // namespace PanelVocabulary

#endif
