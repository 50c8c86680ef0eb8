#include "platform/panel_rules.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {

const CallbackEntry *findCallback(const std::string &name, const CallbackEntry *table,
                                  std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (table[i].name && name == table[i].name)
            return &table[i];
    return nullptr;
}

int fail(Reason *why, int code, const char *text, std::vector<std::string> args = {}) {
    why->text = text;
    why->args = std::move(args);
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

int PanelBind(const PanelForm &form, int panelId, const CallbackEntry *table, std::size_t count,
              BoundPanel *bound, Reason *why) {
    *bound = BoundPanel();
    long formId = 0;
    if (!form.panelId.present)
        return fail(why, ENGINE_ERR_PANEL,
                    KELVADRO_TEXT("PanelFile", "has no panel %1 (no '%2' property on the form)"),
                    {std::to_string(panelId), PANEL_PROPERTY_PANEL_ID});
    if (form.panelId.isBool || !PanelNumber(form.panelId.text, &formId) || formId != panelId)
        return fail(why, ENGINE_ERR_PANEL, KELVADRO_TEXT("PanelFile", "holds panel %1, not panel %2"),
                    {form.panelId.text, std::to_string(panelId)});
    if (form.callback.present) {
        const CallbackEntry *entry = findCallback(form.callback.text, table, count);
        if (!entry || !entry->panel)
            return fail(why, ENGINE_ERR_CALLBACK,
                        KELVADRO_TEXT("PanelFile", "panel callback '%1' is not registered"),
                        {form.callback.text});
        bound->callback = entry->panel;
    }
    std::set<long> ids;
    for (std::size_t i = 0; i < form.widgets.size(); ++i) {
        const PanelWidget &widget = form.widgets[i];
        if (!widget.controlId.present) {
            if (widget.callback.present)
                return fail(why, ENGINE_ERR_FORMAT,
                            KELVADRO_TEXT("PanelFile", "%1 has a callback but no '%2'"),
                            {PanelDescribe(widget), PANEL_PROPERTY_CONTROL_ID});
            continue;
        }
        long id = 0;
        if (widget.controlId.isBool || !PanelNumber(widget.controlId.text, &id) || id <= 0 ||
            id > 0x7fffffffL)
            return fail(why, ENGINE_ERR_FORMAT,
                        KELVADRO_TEXT("PanelFile",
                                      "%1 has control ID '%2'; it must be a positive number"),
                        {PanelDescribe(widget), widget.controlId.text});
        if (!ids.insert(id).second)
            return fail(why, ENGINE_ERR_FORMAT,
                        KELVADRO_TEXT("PanelFile", "control ID %1 is used twice"),
                        {std::to_string(id)});
        BoundControl control{int(id), PanelKindOfClass(widget.className), nullptr, i};
        if (control.kind == ControlKind::None)
            return fail(why, ENGINE_ERR_TYPE,
                        KELVADRO_TEXT("PanelFile", "%1 cannot be a control: use QDoubleSpinBox, "
                                                   "QPushButton or QComboBox"),
                        {PanelDescribe(widget)});
        if (widget.callback.present) {
            const CallbackEntry *entry = findCallback(widget.callback.text, table, count);
            if (!entry || !entry->control)
                return fail(why, ENGINE_ERR_CALLBACK,
                            KELVADRO_TEXT("PanelFile",
                                          "control callback '%1' of %2 is not registered"),
                            {widget.callback.text, PanelDescribe(widget)});
            control.callback = entry->control;
        }
        bound->controls.push_back(control);
    }
    return 0;
}

std::string ReasonFormat(const std::string &text, const std::vector<std::string> &args) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const std::size_t n = std::size_t(text[i + 1] - '1');
            if (n < args.size()) {
                out += args[n];
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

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

bool PanelNumber(const std::string &text, long *value) {
    const char *begin = text.c_str();
    char *end = nullptr;
    errno = 0;
    const long parsed = std::strtol(begin, &end, 10);
    if (end == begin || errno != 0)
        return false;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')
        ++end;
    if (*end != '\0')
        return false;
    *value = parsed;
    return true;
}
