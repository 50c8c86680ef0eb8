#include "platform/panel/vocabulary_check.h"

#include "platform/panel/style.h"

#include <cstring>

namespace PanelVocabulary {

namespace {

// The file's text is UTF-8 by now: a character of four bytes is two
// UTF-16 units, any other one.
std::size_t utf16Units(const std::string &text) {
    std::size_t units = 0;
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80)
            units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

} // namespace

int Checker::type(const std::string &who, const std::string &name, const FormProperty &value,
                  const char *types) {
    if (FormWordListed(value.type, types))
        return 0;
    std::string first = types;
    first = first.substr(0, first.find(' '));
    return fail(PanelReasons::kType, {who, name, value.type, first});
}

int Checker::number(const std::string &who, const std::string &name, const FormProperty &value,
                    long low, long high) {
    if (int rc = type(who, name, value, "number"))
        return rc;
    long long n = 0;
    if (!PanelNumber(value.text, &n) || n < low || n > high)
        return fail(PanelReasons::kValue, {who, name, value.text, range(low, high)});
    return 0;
}

int Checker::list(const std::string &who, const std::string &name, const std::string &text,
                  long high) {
    std::size_t at = 0;
    int count = 0;
    while (at <= text.size()) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        long long n = 0;
        if (++count > PanelLimits::kGridLines || !PanelNumber(text.substr(at, comma - at), &n) ||
            n < 0 || n > high)
            return fail(PanelReasons::kValue, {who, name, PanelClip(text, 80),
                                               "up to " + std::to_string(PanelLimits::kGridLines) +
                                                   " numbers, " + range(0, high)});
        at = comma + 1;
    }
    return 0;
}

int Checker::part(const std::string &who, const std::string &name, const FormProperty &value,
                  const char *key, long low, long high, bool noMaximum) {
    auto it = value.parts.find(key);
    long long n = 0;
    if (it == value.parts.end() || !PanelNumber(it->second, &n) ||
        ((n < low || n > high) && !(noMaximum && n == PanelLimits::kNoMaximum)))
        return fail(PanelReasons::kValue,
                    {who, name + "." + key,
                     it == value.parts.end() ? "" : PanelClip(it->second, 40), range(low, high)});
    return 0;
}

int Checker::onlyParts(const std::string &who, const std::string &name, const FormProperty &value,
                       const char *keys) {
    for (const auto &[key, text] : value.parts)
        if (!FormWordListed(key, keys))
            return fail(PanelReasons::kProperty, {who, name + "." + key});
    return 0;
}

int Checker::property(const std::string &who, const std::string &name, const FormProperty &value) {
    const long px = PanelLimits::kPixels;
    if (FormWordListed(name, kTextProperties)) {
        if (int rc = type(who, name, value, "string cstring"))
            return rc;
        if (value.text.size() > PanelLimits::kText)
            return fail(PanelReasons::kValue,
                        {who, name, PanelClip(value.text, 40) + "...",
                         "up to " + std::to_string(PanelLimits::kText) + " bytes"});
        return 0;
    }
    if (name == "buddy")
        return type(who, name, value, "cstring string");
    if (FormWordListed(name, kBoolProperties)) {
        if (int rc = type(who, name, value, "bool"))
            return rc;
        if (value.text != "true" && value.text != "false")
            return fail(PanelReasons::kValue, {who, name, value.text, "true or false"});
        // A label that wraps is as tall as its width allows, which only
        // one engine could work out.
        if (name == "wordWrap" && value.text == "true")
            return fail(PanelReasons::kProperty, {who, name});
        return 0;
    }
    if (name == "geometry") {
        if (int rc = type(who, name, value, "rect"))
            return rc;
        if (int rc = onlyParts(who, name, value, "x y width height"))
            return rc;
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
                return fail(PanelReasons::kValue, {who, name + "." + key, text, listed(kPolicies)});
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
        if (int rc = onlyParts(who, name, value,
                               "family pointsize bold italic underline "
                               "strikeout"))
            return rc;
        if (value.parts.count("pointsize"))
            if (int rc = part(who, name, value, "pointsize", 1, PanelLimits::kPointSize))
                return rc;
        // A Windows font's name holds 31 UTF-16 units: a longer family is
        // cut, and Windows shows whatever the cut name finds, where Linux
        // takes the whole name.
        auto family = value.parts.find("family");
        if (family != value.parts.end() &&
            utf16Units(family->second) > std::size_t(PanelLimits::kFontFamily)) {
            const std::string shown = PanelClip(family->second, 60);
            return fail(PanelReasons::kFontFamily,
                        {who, shown.size() < family->second.size() ? shown + "..." : shown,
                         std::to_string(PanelLimits::kFontFamily)});
        }
        for (const char *key : {"bold", "italic", "underline", "strikeout"}) {
            auto it = value.parts.find(key);
            if (it == value.parts.end())
                continue;
            const bool flag = std::strcmp(key, "bold") == 0 || std::strcmp(key, "italic") == 0;
            if (it->second != "false" && !(flag && it->second == "true"))
                return fail(PanelReasons::kValue,
                            {who, name + "." + key, it->second, flag ? "true or false" : "false"});
        }
        return 0;
    }
    if (name == "currentIndex")
        return number(who, name, value, 0, PanelLimits::kPages - 1);
    if (name == "palette") {
        if (int rc = type(who, name, value, "palette"))
            return rc;
        PanelPalette palette;
        std::string error;
        if (!value.element || !PanelPaletteRead(*value.element, &palette, &error))
            return fail(PanelReasons::kPalette, {who, error});
        return 0;
    }
    if (name == "alignment" || name == "labelAlignment" || name == "formAlignment") {
        if (int rc = type(who, name, value, "set"))
            return rc;
        std::size_t at = 0;
        while (at <= value.text.size()) {
            const std::size_t bar = std::min(value.text.find('|', at), value.text.size());
            const std::string flag = value.text.substr(at, bar - at);
            bool ok = false;
            for (const char *known : kAlignments)
                ok = ok || flag == known;
            if (!ok)
                return fail(PanelReasons::kValue,
                            {who, name, PanelClip(flag, 40), "Qt::Align... flags"});
            at = bar + 1;
        }
        return 0;
    }
    for (std::size_t i = 0; i < kEnumCount; ++i)
        if (name == kEnums[i].property) {
            const EnumRule &rule = kEnums[i];
            if (int rc = type(who, name, value, "enum"))
                return rc;
            if (!FormWordListed(value.text, rule.values))
                return fail(PanelReasons::kValue,
                            {who, name, PanelClip(value.text, 60), listed(rule.values)});
            return 0;
        }
    if (name == "value") {
        if (int rc = type(who, name, value, "double number"))
            return rc;
        double v = 0;
        if (value.text.size() > 40 || !FormValueRead(value.text, &v))
            return fail(PanelReasons::kValue,
                        {who, name, PanelClip(value.text, 40), "0 to 65535.99, up to 2 decimals"});
        return 0;
    }
    if (FormWordListed(name, "minimum maximum singleStep decimals")) {
        if (int rc = type(who, name, value, "double number"))
            return rc;
        if (value.text.size() > 40)
            return fail(PanelReasons::kValue,
                        {who, name, PanelClip(value.text, 40) + "...", "a number"});
        return 0;
    }
    if (name == "locale") // the operator's, whatever the file says
        return type(who, name, value, "locale");
    // The engine's own numbers: a <number>, as Designer writes one;
    // which ones are the engine's to say when the panel is bound.
    if (name == PANEL_PROPERTY_CONTROL_ID || name == PANEL_PROPERTY_PANEL_ID) {
        if (int rc = type(who, name, value, "number"))
            return rc;
        // A whole number too large for any integer is still a whole
        // number: the binding says which ones the program takes.
        std::size_t i = value.text.find_first_not_of(" \t\r\n");
        if (i != std::string::npos && (value.text[i] == '+' || value.text[i] == '-'))
            ++i;
        const std::size_t digits = i;
        while (i < value.text.size() && value.text[i] >= '0' && value.text[i] <= '9')
            ++i;
        const bool whole = digits != std::string::npos && i > digits && value.text.size() <= 40 &&
                           value.text.find_first_not_of(" \t\r\n", i) == std::string::npos;
        if (!whole)
            return fail(PanelReasons::kValue,
                        {who, name, PanelClip(value.text, 40), "a whole number"});
        return 0;
    }
    return fail(PanelReasons::kProperty, {who, name});
}

} // namespace PanelVocabulary
