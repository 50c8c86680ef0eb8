/*
 * Reads a small, strict part of Qt's style sheets and of Designer's palettes into plain structs,
 * and works out which settings reach one widget. PanelStyleParse cuts a sheet into blocks, hands
 * each head to selector() and each body to declarations(), and stops at the first thing it does
 * not know, with that piece of the sheet in *error. PanelStyleFor then tries each rule with
 * PanelStyleMatches and lays the matching styles over each other. PanelPaletteRead walks an XML
 * tree instead and fills a struct of its own. Nothing is kept between calls.
 */
#include "platform/panel/style.h"

#include "platform/panel/form.h"

#include <map>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

std::string trimmed(const std::string &text) {
    std::size_t begin = 0, end = text.size();
    // The cast matters: isspace() takes an int that must fit an unsigned char, and a byte of a
    // UTF-8 letter is negative where char is signed.
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

std::string lower(std::string text) {
    for (char &c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool isName(const std::string &text) {
    if (text.empty())
        return false;
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-')
            return false;
    return true;
}

// Takes digits only, so a sign, a space or a decimal point fails. Six characters at most keep
// strtol far from overflow. *value is written before the range is tested, so it means something
// only when the result is true.
bool whole(const std::string &text, long low, long high, long *value) {
    if (text.empty() || text.size() > 6)
        return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    *value = std::strtol(text.c_str(), nullptr, 10);
    return *value >= low && *value <= high;
}

bool colour(const std::string &given, std::uint32_t *rgb) {
    const std::string text = lower(trimmed(given));
    static const struct {
        const char *name;
        std::uint32_t rgb;
    } named[] = {{"black", 0x000000},   {"white", 0xffffff},  {"red", 0xff0000},
                 {"green", 0x008000},   {"blue", 0x0000ff},   {"yellow", 0xffff00},
                 {"gray", 0x808080},    {"grey", 0x808080},   {"silver", 0xc0c0c0},
                 {"maroon", 0x800000},  {"olive", 0x808000},  {"lime", 0x00ff00},
                 {"aqua", 0x00ffff},    {"teal", 0x008080},   {"navy", 0x000080},
                 {"fuchsia", 0xff00ff}, {"purple", 0x800080}, {"orange", 0xffa500}};
    for (const auto &n : named)
        if (text == n.name) {
            *rgb = n.rgb;
            return true;
        }
    // Past this point a '#' settles it: the rest is six or three hex digits, or the colour is
    // refused. The digits are checked first because strtoul would stop quietly at a wrong one.
    if (!text.empty() && text[0] == '#') {
        const std::string hex = text.substr(1);
        for (char c : hex)
            if (!std::isxdigit(static_cast<unsigned char>(c)))
                return false;
        if (hex.size() == 6) {
            *rgb = std::uint32_t(std::strtoul(hex.c_str(), nullptr, 16));
            return true;
        }
        if (hex.size() == 3) {
            std::uint32_t out = 0;
            for (char c : hex) {
                // Each short digit is doubled, as in CSS: for #f80 the digits give ff, 88 and 00,
                // so out ends as 0xff8800.
                const std::uint32_t d =
                    std::uint32_t(std::strtoul(std::string(1, c).c_str(), nullptr, 16));
                out = (out << 8) | (d << 4) | d;
            }
            *rgb = out;
            return true;
        }
        return false;
    }
    if (text.compare(0, 4, "rgb(") == 0 && text.back() == ')') {
        // Drops the four characters of "rgb(" and the closing bracket, five in all. The test above
        // needs both, so the size is at least 5 and the subtraction cannot wrap.
        const std::string inner = text.substr(4, text.size() - 5);
        std::uint32_t out = 0;
        std::size_t at = 0;
        for (int i = 0; i < 3; ++i) {
            const std::size_t comma = inner.find(',', at);
            // The first two parts must end at a comma and the third must not, so two or four
            // numbers are refused alike.
            if ((i < 2) == (comma == std::string::npos))
                return false;
            long v = 0;
            // With no comma left, comma - at is a huge count, which substr cuts to the end of the
            // text.
            if (!whole(trimmed(inner.substr(at, comma - at)), 0, 255, &v))
                return false;
            out = (out << 8) | std::uint32_t(v);
            at = comma == std::string::npos ? inner.size() : comma + 1;
        }
        *rgb = out;
        return true;
    }
    return false;
}

// Splits at the first colon and lowers both sides, so "Color: RED" reads as "color: red". A
// declaration given twice simply overwrites the field, so the later one wins.
bool declaration(const std::string &text, PanelStyle *style) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos)
        return false;
    const std::string property = lower(trimmed(text.substr(0, colon)));
    const std::string value = lower(trimmed(text.substr(colon + 1)));
    if (property == "color")
        return style->hasColor = colour(value, &style->color);
    if (property == "background-color")
        return style->hasBackground = colour(value, &style->background);
    if (property == "font-size") {
        long n = 0;
        const std::string unit = value.size() > 2 ? value.substr(value.size() - 2) : "";
        // The bound depends on the unit: 144 for pt, 192 for everything else. A bare "12" takes ""
        // as its unit; the subtraction wraps, substr returns the whole text and the number passes
        // here, but the unit test below refuses it.
        if (!whole(value.substr(0, value.size() - 2), 1, unit == "pt" ? 144 : 192, &n))
            return false;
        if (unit == "pt")
            style->pointSize = int(n);
        else if (unit == "px")
            style->pixelSize = int(n);
        else
            return false;
        // Only one of the two sizes may be set, so the other goes back to 0. After "font-size:
        // 12pt; font-size: 16px" pointSize is 0 and pixelSize 16.
        style->pointSize = unit == "pt" ? int(n) : 0;
        style->pixelSize = unit == "px" ? int(n) : 0;
        return true;
    }
    if (property == "font-weight") {
        long n = 0;
        // Each weight as it is given: Qt draws each, and so can Windows.
        if (value == "bold" || value == "normal")
            style->weight = value == "bold" ? 700 : 400;
        else if (whole(value, 100, 900, &n) && n % 100 == 0)
            style->weight = int(n);
        else
            return false;
        return true;
    }
    return false;
}

// Fills style piece by piece and stops at the first bad one, so after a failure style may hold the
// settings read before it.
bool declarations(const std::string &block, PanelStyle *style, std::string *error) {
    std::size_t at = 0;
    while (at < block.size()) {
        // The last declaration needs no semicolon: find() then gives npos, which min() turns into
        // the end of the block. Empty pieces, as in "color: red;;", are passed over.
        const std::size_t semicolon = std::min(block.find(';', at), block.size());
        const std::string one = trimmed(block.substr(at, semicolon - at));
        if (!one.empty() && !declaration(one, style)) {
            *error = PanelClip(one, 60);
            // A size or weight past its bound says the bound.
            const std::string property = lower(trimmed(one.substr(0, one.find(':'))));
            if (property == "font-size")
                *error += " (1pt to 144pt, or 1px to 192px)";
            else if (property == "font-weight")
                *error += " (normal, bold, or 100 to 900 in hundreds)";
            return false;
        }
        at = semicolon + 1;
    }
    return true;
}

// Splits "QLabel#station4" at the '#' into class and name. Since the class part must equal a
// listed one exactly, forms such as "QFrame QLabel", "QLabel:hover" or "QLabel #x" all fail here.
// *out may be half filled when the result is false.
bool selector(const std::string &text, PanelSelector *out) {
    const std::string one = trimmed(text);
    if (one == "*") { // every widget, as bare declarations
        *out = PanelSelector();
        return true;
    }
    const std::size_t hash = one.find('#');
    out->className = one.substr(0, hash);
    out->name = hash == std::string::npos ? std::string() : one.substr(hash + 1);
    // A class takes in its subclasses (a QLabel is a QFrame), so only
    // classes that none of the others derives from.
    static const char *const classes[] = {"",          "QLabel",         "QPushButton",
                                          "QComboBox", "QDoubleSpinBox", "QGroupBox"};
    bool known = false;
    for (const char *c : classes)
        known = known || out->className == c;
    // The empty class is in the list so that "#station4" passes; that would also let an empty
    // selector through, hence the last test. A '#' with nothing after it fails in isName().
    return known && (hash == std::string::npos || isName(out->name)) && !one.empty();
}

} // namespace

void PanelStyle::over(const PanelStyle &later) {
    if (later.hasColor) {
        hasColor = true;
        color = later.color;
    }
    if (later.hasBackground) {
        hasBackground = true;
        background = later.background;
    }
    // Both sizes are taken together. If only the set one were copied, a later 16px over an earlier
    // 12pt would leave both in force.
    if (later.pointSize || later.pixelSize) {
        pointSize = later.pointSize;
        pixelSize = later.pixelSize;
    }
    // "normal" is stored as 400, not 0, so it can still undo an earlier bold.
    if (later.weight)
        weight = later.weight;
}

bool PanelStyleParse(const std::string &sheet, std::vector<PanelStyleRule> *rules,
                     std::string *error) {
    // Starts from an empty list, but on a failure further down the rules already read stay in it;
    // use them only when the result is true.
    rules->clear();
    if (sheet.find("/*") != std::string::npos) {
        *error = "/*";
        return false;
    }
    if (sheet.find('{') == std::string::npos) {
        // A sheet with no brace is bare declarations. They become one rule without selectors,
        // which PanelStyleMatches lets reach every widget at weight 0. An empty sheet also ends
        // here, as one rule that sets nothing.
        PanelStyleRule rule;
        if (!declarations(sheet, &rule.style, error))
            return false;
        rules->push_back(rule);
        return true;
    }
    std::size_t at = 0;
    while (at < sheet.size()) {
        const std::size_t open = sheet.find('{', at);
        if (open == std::string::npos) {
            if (!trimmed(sheet.substr(at)).empty()) {
                *error = PanelClip(trimmed(sheet.substr(at)), 60);
                return false;
            }
            break;
        }
        const std::size_t close = sheet.find('}', open);
        const std::string head = sheet.substr(at, open - at);
        // Refuses a block that never closes, a stray '}' before the '{', and a '{' inside a block.
        // The missing '}' has to be tested first, as the last test counts on close being a real
        // position.
        if (close == std::string::npos || head.find('}') != std::string::npos ||
            sheet.substr(open + 1, close - open - 1).find('{') != std::string::npos) {
            *error = PanelClip(trimmed(sheet.substr(at)), 60);
            return false;
        }
        PanelStyleRule rule;
        std::size_t from = 0;
        // Runs while from <= size, not <, so that an empty head and a trailing comma, as in
        // "QLabel, {", still give one empty selector, which selector() refuses.
        while (from <= head.size()) {
            const std::size_t comma = std::min(head.find(',', from), head.size());
            PanelSelector one;
            if (!selector(head.substr(from, comma - from), &one)) {
                *error = PanelClip(trimmed(head), 60);
                return false;
            }
            rule.selectors.push_back(one);
            from = comma + 1;
        }
        if (!declarations(sheet.substr(open + 1, close - open - 1), &rule.style, error))
            return false;
        rules->push_back(rule);
        at = close + 1;
    }
    return true;
}

// The weight is 2 for a name plus 1 for a class, so 0 to 3, and the heaviest matching selector of
// the rule counts. For QLabel#a, the rule "QLabel, #a" weighs 2. The class is compared by its
// exact name.
bool PanelStyleMatches(const PanelStyleRule &rule, const std::string &className,
                       const std::string &name, int *weight) {
    if (rule.selectors.empty()) {
        *weight = 0;
        return true;
    }
    bool matched = false;
    *weight = 0;
    for (const PanelSelector &s : rule.selectors)
        if ((s.className.empty() || s.className == className) &&
            (s.name.empty() || s.name == name)) {
            matched = true;
            *weight = std::max(*weight, (s.name.empty() ? 0 : 2) + (s.className.empty() ? 0 : 1));
        }
    return matched;
}

PanelStyle PanelStyleFor(const std::vector<PanelStyleRule> &rules, const std::string &className,
                         const std::string &name) {
    // The more a selector names, the more it weighs, whatever the order;
    // among equals the later wins.
    PanelStyle tiers[4];
    // One tier for each weight, filled in sheet order. With "#a {color: red} QLabel {color:
    // blue}", label a gets blue in tier 1 and red in tier 2.
    for (const PanelStyleRule &rule : rules) {
        int weight = 0;
        if (PanelStyleMatches(rule, className, name, &weight))
            tiers[weight].over(rule.style);
    }
    // Light to heavy, so the heavier tier overrides setting by setting: in that example red wins,
    // while a font size set only for QLabel stays.
    for (int i = 1; i < 4; ++i)
        tiers[0].over(tiers[i]);
    return tiers[0];
}

void PanelPalette::over(const PanelPalette &nearer) {
    if (nearer.hasWindowText) {
        hasWindowText = true;
        windowText = nearer.windowText;
    }
    if (nearer.hasText) {
        hasText = true;
        text = nearer.text;
    }
    if (nearer.hasBase) {
        hasBase = true;
        base = nearer.base;
    }
}

namespace {

// One colour group (active, inactive, disabled): role -> 0xRRGGBB.
bool readGroup(const XmlElement &group, std::map<std::string, std::uint32_t> *roles,
               std::string *error) {
    for (const XmlElement &role : group.children) {
        auto name = role.attributes.find("role");
        if (role.name != "colorrole" || name == role.attributes.end()) {
            *error = group.name + "/" + role.name;
            return false;
        }
        // PanelPaletteRead relies on this list: it takes any role that is not WindowText or Text
        // for Base.
        if (name->second != "WindowText" && name->second != "Text" && name->second != "Base") {
            *error = "role " + name->second;
            return false;
        }
        const XmlElement *brush = role.child("brush");
        // A missing brushstyle counts as solid. The iterator taken when there is no brush is only
        // a filler: the test below checks brush first and never compares it. The alpha further
        // down works the same way, with a missing one counting as opaque.
        auto style = brush ? brush->attributes.find("brushstyle") : role.attributes.end();
        if (!brush || role.children.size() != 1 ||
            (style != brush->attributes.end() && style->second != "SolidPattern")) {
            *error = name->second + ": a brush other than one solid colour";
            return false;
        }
        const XmlElement *color = brush->child("color");
        auto alpha = color ? color->attributes.find("alpha") : brush->attributes.end();
        if (!color || brush->children.size() != 1 ||
            (alpha != color->attributes.end() && alpha->second != "255")) {
            *error = name->second + ": a colour that is not opaque";
            return false;
        }
        // Qt's form reader refuses anything else in a colour.
        if (color->children.size() != 3) {
            *error = name->second + ": a colour other than red, green and blue";
            return false;
        }
        std::uint32_t rgb = 0;
        // With exactly three children and each of these names found, no part can be missing or
        // doubled. The loop's order, not the file's, puts red in the high byte.
        for (const char *part : {"red", "green", "blue"}) {
            const XmlElement *c = color->child(part);
            long long v = -1;
            if (!c || !PanelNumber(c->text, &v) || v < 0 || v > 255) {
                *error = name->second + ": " + part + " = " +
                         (c ? PanelClip(c->text, 20) : std::string()) + ", not 0 to 255";
                return false;
            }
            rgb = (rgb << 8) | std::uint32_t(v);
        }
        (*roles)[name->second] = rgb;
    }
    return true;
}

} // namespace

// *out is written only once everything has passed, so a refused palette leaves it as it was. The
// disabled group is read, and a fault in it refuses the palette, but its colours are not passed
// on.
bool PanelPaletteRead(const XmlElement &palette, PanelPalette *out, std::string *error) {
    std::map<std::string, std::uint32_t> groups[3];
    const char *const names[3] = {"active", "inactive", "disabled"};
    for (const XmlElement &group : palette.children) {
        int which = -1;
        for (int i = 0; i < 3; ++i)
            if (group.name == names[i])
                which = i;
        if (which < 0) {
            *error = group.name;
            return false;
        }
        if (!readGroup(group, &groups[which], error))
            return false;
    }
    // Windows draws a window's controls the same whether it is active or not.
    if (groups[0] != groups[1]) {
        *error = "inactive colours other than the active ones";
        return false;
    }
    *out = PanelPalette();
    for (const auto &[role, rgb] : groups[0]) {
        if (role == "WindowText")
            out->hasWindowText = true, out->windowText = rgb;
        else if (role == "Text")
            out->hasText = true, out->text = rgb;
        else
            out->hasBase = true, out->base = rgb;
    }
    return true;
}
