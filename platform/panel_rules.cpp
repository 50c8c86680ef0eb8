/*
 * Checks a panel file's content in two steps, first its raw bytes, then the form that was read
 * from them, and puts any refusal into words. PanelBytesCheck needs nothing but the bytes;
 * PanelBind works on a PanelForm, parsing its IDs with PanelNumber and looking its callback names
 * up in the caller's table. The first fault met ends a check, so the order of the tests decides
 * which reason is reported. A Reason carries its text with the placeholders still in it, and
 * ReasonFormat fills them in separately. No state is kept between calls.
 */
#include "platform/panel_rules.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {

// Entries with a null name are passed over, since comparing a std::string with null is undefined.
// If a name stands twice, the first entry wins. The result points into the caller's table.
const CallbackEntry *findCallback(const std::string &name, const CallbackEntry *table,
                                  std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (table[i].name && name == table[i].name)
            return &table[i];
    return nullptr;
}

// Hands the code back so that a caller can set the reason and return in one statement.
int fail(Reason *why, int code, const char *text, std::vector<std::string> args = {}) {
    why->text = text;
    why->args = std::move(args);
    return code;
}

} // namespace

// The match is exact, so a class derived from one of these gives None. PanelBind refuses None only
// for a widget that has a control ID.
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

// Fills bound as it goes: after an error it may hold the panel callback and some controls, so use
// it only when 0 is returned.
int PanelBind(const PanelForm &form, int panelId, const CallbackEntry *table, std::size_t count,
              BoundPanel *bound, Reason *why) {
    *bound = BoundPanel();
    long formId = 0;
    if (!form.panelId.present)
        return fail(why, ENGINE_ERR_PANEL,
                    KELVADRO_TEXT("PanelFile", "has no panel %1 (no '%2' property on the form)"),
                    {std::to_string(panelId), PANEL_PROPERTY_PANEL_ID});
    // PanelNumber must succeed before formId is compared. A true/false value is refused whatever
    // its text.
    if (form.panelId.isBool || !PanelNumber(form.panelId.text, &formId) || formId != panelId)
        return fail(why, ENGINE_ERR_PANEL, KELVADRO_TEXT("PanelFile", "holds panel %1, not panel %2"),
                    {form.panelId.text, std::to_string(panelId)});
    if (form.callback.present) {
        const CallbackEntry *entry = findCallback(form.callback.text, table, count);
        // One entry can carry a panel function, a control function or both; a name registered
        // without a panel function is refused like an unknown one.
        if (!entry || !entry->panel)
            return fail(why, ENGINE_ERR_CALLBACK,
                        KELVADRO_TEXT("PanelFile", "panel callback '%1' is not registered"),
                        {form.callback.text});
        bound->callback = entry->panel;
    }
    std::set<long> ids;
    for (std::size_t i = 0; i < form.widgets.size(); ++i) {
        const PanelWidget &widget = form.widgets[i];
        // A widget without an ID is no control and is skipped before its class is looked at, so
        // labels and the like may be of any class.
        if (!widget.controlId.present) {
            if (widget.callback.present)
                return fail(why, ENGINE_ERR_FORMAT,
                            KELVADRO_TEXT("PanelFile", "%1 has a callback but no '%2'"),
                            {PanelDescribe(widget), PANEL_PROPERTY_CONTROL_ID});
            continue;
        }
        long id = 0;
        // The upper bound is the largest 32-bit int, 2147483647, so that int(id) below keeps the
        // value where long is wider.
        if (widget.controlId.isBool || !PanelNumber(widget.controlId.text, &id) || id <= 0 ||
            id > 0x7fffffffL)
            return fail(why, ENGINE_ERR_FORMAT,
                        KELVADRO_TEXT("PanelFile",
                                      "%1 has control ID '%2'; it must be a positive number"),
                        {PanelDescribe(widget), widget.controlId.text});
        // IDs are compared as numbers, not as text: "7" and "07" are the same ID.
        if (!ids.insert(id).second)
            return fail(why, ENGINE_ERR_FORMAT,
                        KELVADRO_TEXT("PanelFile", "control ID %1 is used twice"),
                        {std::to_string(id)});
        // The last field is the index into form.widgets, not into bound->controls. If only widgets
        // 0 and 2 have IDs, the second control holds 2.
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
        // Takes a single digit, so "%12" is argument 1 followed by a "2".
        if (c == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const std::size_t n = std::size_t(text[i + 1] - '1');
            // A placeholder without an argument stays as written: "%1 of %2" with only "a" gives
            // "a of %2". Inserted text is not scanned again, so a "%2" inside an argument stays
            // too.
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
    // An unknown value leaves *mark untouched.
    return ENGINE_ERR_ARGUMENT;
}

bool PanelNumber(const std::string &text, long *value) {
    const char *begin = text.c_str();
    char *end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an older error would otherwise make
    // a good number fail.
    errno = 0;
    const long parsed = std::strtol(begin, &end, 10);
    if (end == begin || errno != 0)
        return false;
    // strtol skips leading white space itself, but not what trails. After this loop " 8 " passes,
    // while "8.5" and "8 x" do not.
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')
        ++end;
    if (*end != '\0')
        return false;
    *value = parsed;
    return true;
}

namespace {

bool xmlCharacter(unsigned long c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Counts the newlines before the offset, so the first line is 1.
int lineAt(const std::string &bytes, std::size_t at) {
    int line = 1;
    for (std::size_t i = 0; i < at && i < bytes.size(); ++i)
        line += bytes[i] == '\n';
    return line;
}

} // namespace

// An empty file passes here, and why is written only on refusal.
int PanelBytesCheck(const std::string &bytes, Reason *why) {
    const auto starts = [&](const char *prefix) { return bytes.rfind(prefix, 0) == 0; };
    // Tested first, because these bytes would otherwise be reported as broken UTF-8.
    if (starts("\xFE\xFF") || starts("\xFF\xFE")) {
        *why = Reason{PanelReasons::kEncoding, {"UTF-16"}};
        return ENGINE_ERR_FORMAT;
    }
    const std::size_t body = starts("\xEF\xBB\xBF") ? 3 : 0;
    for (std::size_t i = body; i < bytes.size();) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        unsigned long code = c;
        int more = 0;
        // Stray continuation bytes and the leads C0, C1 and F5 to FF fall through to -1. Worked
        // example: E2 82 AC starts with code 2, becomes 0x82, then 0x20AC.
        if (c >= 0xF0 && c <= 0xF4) {
            code = c & 0x07, more = 3;
        } else if (c >= 0xE0 && c <= 0xEF) {
            code = c & 0x0F, more = 2;
        } else if (c >= 0xC2 && c <= 0xDF) {
            code = c & 0x1F, more = 1;
        } else if (c >= 0x80) {
            more = -1;
        }
        for (int k = 1; k <= more; ++k) {
            // Past the end the byte counts as 0, which is no continuation byte, so a sequence cut
            // off by the end is refused.
            const unsigned char next =
                i + std::size_t(k) < bytes.size() ? static_cast<unsigned char>(bytes[i + std::size_t(k)]) : 0;
            if ((next & 0xC0) != 0x80) {
                more = -1;
                break;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are no UTF-8 either.
        const bool overlong = (more == 2 && code < 0x800) || (more == 3 && code < 0x10000);
        // For example, E0 80 80 is overlong, ED A0 80 gives the surrogate 0xD800 and F4 90 80 80
        // gives 0x110000.
        if (more < 0 || overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
            *why = Reason{PanelReasons::kNotUtf8, {std::to_string(lineAt(bytes, i))}};
            return ENGINE_ERR_FORMAT;
        }
        if (!xmlCharacter(code)) {
            *why = Reason{PanelReasons::kNotWellFormed,
                          {std::to_string(lineAt(bytes, i)), "a control character"}};
            return ENGINE_ERR_FORMAT;
        }
        // A character reference to one is no better.
        if (c == '&' && bytes.compare(i, 2, "&#") == 0) {
            const bool hex = bytes.compare(i, 3, "&#x") == 0;
            std::size_t j = i + (hex ? 3 : 2);
            unsigned long value = 0;
            bool digits = false;
            for (; j < bytes.size() && j < i + 16; ++j) {
                const char d = bytes[j];
                const int v = d >= '0' && d <= '9'             ? d - '0'
                              : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                              : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                                             : -1;
                if (v < 0)
                    break;
                value = value * (hex ? 16 : 10) + unsigned(v);
                digits = true;
            }
            // "&#x1F;" gives 1 * 16 + 15 = 31 and is refused; "&#10;" is a newline and passes. One
            // without digits or its semicolon is not judged here.
            if (digits && j < bytes.size() && bytes[j] == ';' && !xmlCharacter(value)) {
                *why = Reason{PanelReasons::kNotWellFormed,
                              {std::to_string(lineAt(bytes, i)), "a reference to a control character"}};
                return ENGINE_ERR_FORMAT;
            }
        }
        // more is 0 to 3 by now, as negative values have returned above.
        i += std::size_t(more) + 1;
    }
    // The encoding the XML declaration names, if it names one (the bytes
    // are UTF-8 by now, so that both systems name it alike).
    if (bytes.compare(body, 5, "<?xml") == 0) {
        const std::size_t end = bytes.find("?>", body);
        const std::string declaration = bytes.substr(body, end == std::string::npos ? 200 : end - body);
        const std::size_t at = declaration.find("encoding");
        if (at != std::string::npos) {
            // The name ends at the same kind of quote that opened it. Without a complete pair,
            // name becomes the text from "encoding" on, which cannot equal "utf-8" and is refused.
            std::size_t quote = declaration.find_first_of("\"'", at);
            const std::size_t close =
                quote == std::string::npos ? quote : declaration.find(declaration[quote], quote + 1);
            std::string name = close == std::string::npos
                                   ? declaration.substr(at)
                                   : declaration.substr(quote + 1, close - quote - 1);
            std::string lower;
            for (const char c : name)
                lower += char(c >= 'A' && c <= 'Z' ? c + 32 : c);
            if (lower != "utf-8" && lower != "utf8") {
                *why = Reason{PanelReasons::kEncoding, {name.substr(0, 40)}};
                return ENGINE_ERR_FORMAT;
            }
        }
    }
    // A document type is refused wherever it stands: the two systems'
    // readers call a cut-off one and one inside the root by different
    // names, each refusing one as a document type and the other as broken.
    if (bytes.find("<!DOCTYPE", body) != std::string::npos) {
        *why = Reason{PanelReasons::kDocumentType, {}};
        // The search covers the raw bytes, so the same characters inside an XML comment or CDATA
        // section are refused too.
        return ENGINE_ERR_FORMAT;
    }
    return 0;
}
