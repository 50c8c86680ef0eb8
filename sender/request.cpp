#include "sender/request.h"

#include "platform/field_text.h"

namespace {

std::string trimmed(const std::string &text) {
    const std::size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos)
        return std::string();
    return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

// Shown as given, but never more than a line's worth.
// What the station field says it takes, in its own words, with the
// C locale's point: a script is told what an operator is told.
std::string fieldRule() {
    std::string rule = FieldTextAllowed(FieldLocale());
    const std::string notSent = "Not sent: ";
    if (rule.compare(0, notSent.size(), notSent) == 0)
        rule.erase(0, notSent.size());
    const std::size_t at = rule.find("%1");
    if (at != std::string::npos)
        rule.replace(at, 2, ".");
    return rule;
}

std::string quoted(const std::string &text) {
    return "'" + (text.size() > 40 ? text.substr(0, 40) + "..." : text) + "'";
}

} // namespace

bool SendParseItem(const std::string &text, SendItem *item, std::string *why) {
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) {
        *why = quoted(text) + " is not STATION=VALUE (for example 4=500)";
        return false;
    }
    const std::string station = trimmed(text.substr(0, equals));
    const std::string value = trimmed(text.substr(equals + 1));
    int number = 0;
    bool digits = !station.empty() && station.size() <= 2;
    for (char c : station) {
        digits = digits && c >= '0' && c <= '9';
        number = number * 10 + (c - '0');
    }
    if (!digits || number < 1 || number > 10) {
        *why = "station " + quoted(station) + " is not one of 1 to 10";
        return false;
    }
    // The station field's own rule, in the C locale: what the panel takes
    // is what a script may send, and the same whole number goes out.
    double parsed = 0;
    if (!FieldTextParse(std::u32string(value.begin(), value.end()), FieldLocale(), &parsed)) {
        *why = "value " + quoted(value) + " for station " + std::to_string(number) + ": " +
               fieldRule();
        return false;
    }
    item->station = number;
    item->value = parsed;
    return true;
}

bool SendParseFile(const std::string &text, const std::string &name, std::vector<SendItem> *items,
                   std::string *why) {
    std::size_t at = 0;
    for (int line = 1; at <= text.size(); ++line) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string content = trimmed(text.substr(at, end - at));
        at = end + 1;
        if (content.empty() || content[0] == '#')
            continue;
        SendItem item;
        item.origin = name + ":" + std::to_string(line);
        std::string reason;
        if (!SendParseItem(content, &item, &reason)) {
            *why = item.origin + ": " + reason;
            return false;
        }
        items->push_back(item);
        if (end == text.size())
            break;
    }
    return true;
}
