#include "platform/panel/vocabulary_check.h"

#include "platform/panel/look.h"
#include "platform/panel/style.h"

namespace PanelVocabulary {

int Checker::style(const FormWidget &w, const std::string &who, const FormProperty &sheet,
                   bool top) {
    if (int rc = type(who, "styleSheet", sheet, "string"))
        return rc;
    std::vector<PanelStyleRule> rules;
    std::string error;
    if (sheet.text.size() > 4 * PanelLimits::kText)
        return fail(PanelReasons::kValue,
                    {who, "styleSheet", PanelClip(sheet.text, 40) + "...",
                     "up to " + std::to_string(4 * PanelLimits::kText) + " bytes"});
    if (!PanelStyleParse(sheet.text, &rules, &error))
        return fail(PanelReasons::kStyle, {who, error});
    for (const PanelStyleRule &rule : rules) {
        if (!rule.style.hasColor && !rule.style.hasBackground)
            continue;
        const FormWidget *reached = nullptr;
        eachReached(w, top, [&](const FormWidget &inside, bool isTop) {
            int weight = 0;
            const bool colourable =
                isTop || inside.className == "QLabel" || inside.className == "QDoubleSpinBox";
            if (!reached && !colourable &&
                PanelStyleMatches(rule, inside.className, inside.name, &weight))
                reached = &inside;
        });
        if (reached)
            return fail(PanelReasons::kColours, {who, describe(*reached)});
    }
    return 0;
}

// Where a palette's roles reach a widget whose use of them Windows'
// controls cannot show: a group box's title, a tab's text and a frame's
// lines take WindowText in Qt; a ring's list takes Text and Base.
int Checker::paletteReach(const FormWidget &w, const std::string &who, const FormProperty &value,
                          bool top) {
    PanelPalette palette;
    std::string error;
    if (!value.element || !PanelPaletteRead(*value.element, &palette, &error))
        return 0; // refused with its property
    const FormWidget *reached = nullptr;
    eachReached(w, top, [&](const FormWidget &inside, bool) {
        const std::string &c = inside.className;
        const bool text = palette.hasWindowText &&
                          (c == "QGroupBox" || c == "QTabWidget" || c == "QFrame" || c == "Line");
        const bool field =
            (palette.hasText || palette.hasBase) && (c == "QComboBox" || c == "QTabWidget");
        if (!reached && (text || field))
            reached = &inside;
    });
    return reached ? fail(PanelReasons::kPaletteReach, {who, describe(*reached)}) : 0;
}

// Colours across the form: palettes and style sheets do not mix, and a
// control the file disables keeps the system's text colour.
int Checker::colours() {
    const FormWidget *palette = form_.top.property("palette") ? &form_.top : nullptr;
    const FormWidget *sheet = form_.top.property("styleSheet") ? &form_.top : nullptr;
    FormEachWidget(form_.top, [&](const FormWidget &w) {
        if (!palette && w.property("palette"))
            palette = &w;
        if (!sheet && w.property("styleSheet"))
            sheet = &w;
    });
    if (palette && sheet)
        return fail(PanelReasons::kPaletteAndSheet, {describe(*palette), describe(*sheet)},
                    palette->property("palette")->line);
    // In the file's order: the looks are kept by where each widget is in
    // memory, which is no order a reason can follow.
    const std::map<const FormWidget *, PanelLook> looks = PanelLooks(form_);
    const FormWidget *disabled = nullptr;
    FormEachWidget(form_.top, [&](const FormWidget &w) {
        auto look = looks.find(&w);
        if (!disabled && look != looks.end() && !look->second.enabled &&
            look->second.style.hasColor &&
            (w.className == "QLabel" || w.className == "QDoubleSpinBox"))
            disabled = &w;
    });
    if (disabled)
        return fail(PanelReasons::kDisabledColour, {describe(*disabled)}, disabled->line);
    return 0;
}

} // namespace PanelVocabulary
