/*
 * Binds a described form to the program: the panel ID is checked first, then the panel's callback,
 * then each widget in file order, and the first mismatch ends the work with a code and a reason.
 * Widgets without a control ID are passed over, and the others become entries in BoundPanel. The
 * remaining functions stand alone and turn numbers, send states and reasons into the form the
 * engines use.
 */
#include "platform/panel/rules.h"

#include "platform/panel/reasons.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {

const CallbackEntry *findCallback(const std::string &name, const CallbackEntry *table,
                                  std::size_t count) {
    // Entries without a name are skipped, since comparing a string with a null pointer is
    // undefined. The first entry of a name wins, and the pointer returned is into the caller's
    // table.
    for (std::size_t i = 0; i < count; ++i)
        if (table[i].name && name == table[i].name)
            return &table[i];
    return nullptr;
}

// Returns the code, so a caller can fill the reason and leave in one statement. Only the pointer
// to the text is kept, so the text must outlive the reason, as the PanelReasons literals do.
int fail(Reason *why, int code, const char *text, std::vector<std::string> args, int line = 0) {
    why->text = text;
    why->args = std::move(args);
    why->line = line;
    return code;
}

} // namespace

ControlKind PanelKindOfClass(const std::string &className) {
    if (className == "QDoubleSpinBox")
        return ControlKind::Numeric;
    if (className == "QPushButton")
        return ControlKind::Button;
    if (className == "QComboBox")
        return ControlKind::Ring;
    return ControlKind::None;
}

std::string PanelDescribe(const PanelWidget &widget) {
    return "widget '" + widget.objectName + "' (" + widget.className + ")";
}

// *bound is cleared at the start and filled along the way; after an error it can hold the controls
// bound so far, so use it only when 0 comes back.
int PanelBind(const PanelForm &form, int panelId, const CallbackEntry *table, std::size_t count,
              BoundPanel *bound, Reason *why) {
    *bound = BoundPanel();
    long long formId = 0;
    if (!form.panelId.present)
        return fail(why, ENGINE_ERR_PANEL, PanelReasons::kNoPanelId,
                    {std::to_string(panelId), PANEL_PROPERTY_PANEL_ID});
    // The comparison is in 64 bits: 4294967304 does not wrap round to match panel 8.
    if (form.panelId.isBool || !PanelNumber(form.panelId.text, &formId) || formId != panelId)
        return fail(why, ENGINE_ERR_PANEL, PanelReasons::kOtherPanel,
                    {form.panelId.text, std::to_string(panelId)}, form.panelId.line);
    if (form.callback.present) {
        const CallbackEntry *entry = findCallback(form.callback.text, table, count);
        if (!entry || !entry->panel)
            return fail(why, ENGINE_ERR_CALLBACK, PanelReasons::kPanelCallback,
                        {form.callback.text}, form.callback.line);
        bound->callback = entry->panel;
    }
    std::set<long long> ids;
    for (std::size_t i = 0; i < form.widgets.size(); ++i) {
        const PanelWidget &widget = form.widgets[i];
        if (!widget.controlId.present) {
            if (widget.callback.present)
                return fail(why, ENGINE_ERR_FORMAT, PanelReasons::kCallbackNoId,
                            {PanelDescribe(widget), PANEL_PROPERTY_CONTROL_ID},
                            widget.callback.line);
            continue;
        }
        long long id = 0;
        // The range is tested before the ID is narrowed to int below, so that cast cannot change
        // it.
        if (widget.controlId.isBool || !PanelNumber(widget.controlId.text, &id) || id <= 0 ||
            id > 0x7fffffffLL)
            return fail(why, ENGINE_ERR_FORMAT, PanelReasons::kControlId,
                        {PanelDescribe(widget), widget.controlId.text}, widget.controlId.line);
        if (!ids.insert(id).second)
            return fail(why, ENGINE_ERR_FORMAT, PanelReasons::kIdTwice, {std::to_string(id)},
                        widget.controlId.line);
        // The index counts all widgets, not just controls: with a label at 0 and a spin box at 1,
        // the first control has widget 1.
        BoundControl control{int(id), PanelKindOfClass(widget.className), nullptr, i};
        if (control.kind == ControlKind::None)
            return fail(why, ENGINE_ERR_TYPE, PanelReasons::kNotAControl, {PanelDescribe(widget)},
                        widget.controlId.line);
        if (widget.callback.present) {
            const CallbackEntry *entry = findCallback(widget.callback.text, table, count);
            if (!entry || !entry->control)
                return fail(why, ENGINE_ERR_CALLBACK, PanelReasons::kControlCallback,
                            {widget.callback.text, PanelDescribe(widget)}, widget.callback.line);
            control.callback = entry->control;
        }
        bound->controls.push_back(control);
    }
    return 0;
}

// Works in one pass, so a "%2" inside an argument is not filled in again. Only one digit is read:
// "%12" is the first argument followed by a 2.
std::string ReasonFormat(const std::string &text, const std::vector<std::string> &args) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const std::size_t n = std::size_t(text[i + 1] - '1');
            if (n < args.size()) {
                // Names come from the file: no control character of theirs
                // reaches the terminal or log the reason is written to.
                for (const char a : args[n])
                    out += (static_cast<unsigned char>(a) < 0x20 || a == 0x7f) ? '?' : a;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// An unknown value leaves *mark as it was.
int PanelSendStateMark(int value, FieldMark *mark) {
    switch (value) {
    case SEND_STATE_SENT:
        *mark = FieldMark::None;
        return 0;
    case SEND_STATE_PORT_CLOSED:
        *mark = FieldMark::PortClosed;
        return 0;
    case SEND_STATE_FAILED:
        *mark = FieldMark::SendFailed;
        return 0;
    }
    return ENGINE_ERR_ARGUMENT;
}

bool PanelNumber(const std::string &text, long long *value) {
    const char *begin = text.c_str();
    char *end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise refuse a good number.
    errno = 0;
    const long long parsed = std::strtoll(begin, &end, 10);
    if (end == begin || errno != 0)
        return false;
    // strtoll skips white space in front by itself; this loop allows it behind. " 8 " gives 8,
    // while "8x" is refused and leaves *value alone.
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')
        ++end;
    if (*end != '\0')
        return false;
    *value = parsed;
    return true;
}

std::string PanelClip(const std::string &text, std::size_t bytes) {
    if (text.size() <= bytes)
        return text;
    // Steps back over UTF-8 continuation bytes: "aé" is three bytes, and a limit of 2 falls inside
    // the é, so the cut moves to 1 and leaves "a".
    while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80)
        --bytes;
    return text.substr(0, bytes);
}

std::string PanelWhere(const std::string &path, const Reason &why) {
    return why.line > 0 ? path + ":" + std::to_string(why.line) : path;
}
