#include "panel_generator.h"

#include "app/callback_names.h"
#include "link/panel.h"
#include "platform/panel/form.h"
#include "platform/panel/rules.h"
#include "platform/panel/vocabulary.h"
#include "platform/panel/vocabulary_tables.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace test {
namespace {

using namespace PanelVocabulary;

// splitmix64: the same numbers from the same seed on every system, which
// the standard library's distributions do not promise.
class Random {
  public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 ... n - 1
    std::size_t below(std::size_t n) { return n == 0 ? 0 : std::size_t(next() % n); }
    long long between(long long low, long long high) {
        return low + static_cast<long long>(below(std::size_t(high - low + 1)));
    }
    bool percent(unsigned p) { return below(100) < p; }
    template <typename T> const T &pick(const std::vector<T> &from) {
        return from[below(from.size())];
    }

  private:
    std::uint64_t state_;
};

std::vector<std::string> words(const char *list) {
    std::vector<std::string> out;
    std::string word;
    for (const char *at = list;; ++at) {
        if (*at && *at != ' ') {
            word += *at;
            continue;
        }
        if (!word.empty())
            out.push_back(word);
        word.clear();
        if (!*at)
            break;
    }
    return out;
}

std::string str(long long n) {
    return std::to_string(n);
}

// ---------------------------------------------------------------------------
// An XML element as the generator builds and changes it, written out the
// way Designer indents.

struct Node {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text; // before the children
    std::vector<Node> children;

    Node() = default;
    explicit Node(std::string elementName, std::string inner = std::string())
        : name(std::move(elementName)), text(std::move(inner)) {}

    Node &set(const std::string &key, const std::string &value) {
        for (auto &attribute : attributes)
            if (attribute.first == key) {
                attribute.second = value;
                return *this;
            }
        attributes.emplace_back(key, value);
        return *this;
    }
    void unset(const std::string &key) {
        for (std::size_t i = 0; i < attributes.size(); ++i)
            if (attributes[i].first == key)
                attributes.erase(attributes.begin() + long(i--));
    }
    std::string get(const std::string &key) const {
        for (const auto &attribute : attributes)
            if (attribute.first == key)
                return attribute.second;
        return std::string();
    }
    bool has(const std::string &key) const {
        for (const auto &attribute : attributes)
            if (attribute.first == key)
                return true;
        return false;
    }
    Node &add(Node child) {
        children.push_back(std::move(child));
        return children.back();
    }
    Node *child(const std::string &childName) {
        for (Node &c : children)
            if (c.name == childName)
                return &c;
        return nullptr;
    }
    bool holds(const std::string &childName) const {
        for (const Node &c : children)
            if (c.name == childName)
                return true;
        return false;
    }
};

std::string escaped(const std::string &text, bool attribute) {
    std::string out;
    for (const char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"' && attribute)
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

void write(const Node &n, int depth, std::string *out) {
    const std::string indent(std::size_t(depth), ' ');
    *out += indent + "<" + n.name;
    for (const auto &[key, value] : n.attributes)
        *out += " " + key + "=\"" + escaped(value, true) + "\"";
    if (n.children.empty() && n.text.empty()) {
        *out += "/>\n";
        return;
    }
    *out += ">" + escaped(n.text, false);
    if (n.children.empty()) {
        *out += "</" + n.name + ">\n";
        return;
    }
    *out += "\n";
    for (const Node &c : n.children)
        write(c, depth + 1, out);
    *out += indent + "</" + n.name + ">\n";
}

void collect(Node &n, const std::function<bool(const Node &)> &want, std::vector<Node *> *out) {
    if (want(n))
        out->push_back(&n);
    for (Node &c : n.children)
        collect(c, want, out);
}

// ---------------------------------------------------------------------------
// The vocabulary, read from the tables the check reads.

enum class Kind {
    Text,
    Bool,
    Enum,
    Set,
    Rect,
    Size,
    Policy,
    Font,
    Palette,
    Sheet,
    Id,
    Index,
    Value,
    Number,
    Locale,
    Buddy,
    Pixels
};

const EnumRule *enumRule(const std::string &property) {
    for (std::size_t i = 0; i < kEnumCount; ++i)
        if (property == kEnums[i].property)
            return &kEnums[i];
    return nullptr;
}

const ClassRule *classRule(const std::string &name) {
    for (std::size_t i = 0; i < kClassCount; ++i)
        if (name == kClasses[i].name)
            return &kClasses[i];
    return nullptr;
}

Kind kindOf(const std::string &name) {
    if (FormWordListed(name, kTextProperties))
        return Kind::Text;
    if (FormWordListed(name, kBoolProperties))
        return Kind::Bool;
    if (enumRule(name))
        return Kind::Enum;
    if (FormWordListed(name, kLayoutSpacing) || FormWordListed(name, kGridSpacing))
        return Kind::Pixels;
    static const std::pair<const char *, Kind> kOwn[] = {{"geometry", Kind::Rect},
                                                         {"sizePolicy", Kind::Policy},
                                                         {"font", Kind::Font},
                                                         {"palette", Kind::Palette},
                                                         {"styleSheet", Kind::Sheet},
                                                         {PANEL_PROPERTY_CONTROL_ID, Kind::Id},
                                                         {PANEL_PROPERTY_PANEL_ID, Kind::Id},
                                                         {"currentIndex", Kind::Index},
                                                         {"value", Kind::Value},
                                                         {"locale", Kind::Locale},
                                                         {"buddy", Kind::Buddy}};
    for (const auto &[own, kind] : kOwn)
        if (name == own)
            return kind;
    if (name == "alignment" || name.find("Alignment") != std::string::npos)
        return Kind::Set;
    if (name == "sizeHint" || name.find("Size") != std::string::npos)
        return Kind::Size;
    // minimum, maximum, singleStep, decimals
    return Kind::Number;
}

// Every property any part of a form may set, for properties set where they
// do not belong.
std::vector<std::string> everyProperty() {
    std::vector<std::string> all = words(kCommon);
    for (std::size_t i = 0; i < kClassCount; ++i)
        for (const std::string &w : words(kClasses[i].properties))
            all.push_back(w);
    for (const char *list : {kLayoutSpacing, kGridSpacing, kFormProperties, kSpacerProperties,
                             kPageProperties, kTextProperties, kBoolProperties})
        for (const std::string &w : words(list))
            all.push_back(w);
    all.push_back(PANEL_PROPERTY_PANEL_ID);
    // What Designer writes that the panel does not read.
    for (const char *other : {"objectName", "readOnly", "checkable", "flat", "cursor", "icon",
                              "frame", "maxLength", "inputMask", "autoDefault", "layoutDirection"})
        all.push_back(other);
    return all;
}

struct Callback {
    std::string name;
    bool panel;
};
#define KELVADRO_GENERATOR_PANEL(name) {#name, true},
#define KELVADRO_GENERATOR_CONTROL(name) {#name, false},
const std::vector<Callback> kCallbacks = {
    KELVADRO_CALLBACKS(KELVADRO_GENERATOR_PANEL, KELVADRO_GENERATOR_CONTROL)};

std::vector<std::string> callbackNames(bool panel) {
    std::vector<std::string> out;
    for (const Callback &c : kCallbacks)
        if (c.panel == panel)
            out.push_back(c.name);
    return out;
}

const std::vector<std::string> kLayouts = {"QVBoxLayout", "QHBoxLayout", "QGridLayout",
                                           "QFormLayout"};

const std::vector<std::string> kTexts = {
    "Station 1",       "&Open",    "Port", "Value (V)", "값 설정",   "Ström & Co", "x < y",
    "it's \"quoted\"", " padded ", "",     "ÆØÅ ∑",     "Line\ttab", "100%",       "a > b"};

// Integers in every width and form a file can write one.
std::vector<std::string> integerForms(long long meant) {
    return {"0",
            "1",
            "-1",
            str(meant),
            "2147483647",
            "2147483648",
            "-2147483648",
            "-2147483649",
            "4294967295",
            str(4294967296LL + meant),
            "9223372036854775807",
            "9223372036854775808",
            "-9223372036854775808",
            "-9223372036854775809",
            "18446744073709551617",
            "+" + str(meant),
            " " + str(meant),
            str(meant) + " ",
            "\n" + str(meant) + "\n",
            "\t" + str(meant),
            "0x" + str(meant),
            "0" + str(meant),
            str(meant) + "e0",
            str(meant) + ".0",
            "",
            " ",
            "- " + str(meant),
            "++1",
            "1 2",
            "١"};
}

// ---------------------------------------------------------------------------
// Values, each as Designer writes it.

Node stringValue(Random &r, const std::string &text) {
    Node s("string", text);
    if (r.percent(30))
        s.set("notr", "true");
    else if (r.percent(5))
        s.set("comment", "for the operator");
    return s;
}

Node numberValue(long long n) {
    return Node("number", str(n));
}

Node rectValue(long long x, long long y, long long w, long long h) {
    Node rect("rect");
    rect.add(Node("x", str(x)));
    rect.add(Node("y", str(y)));
    rect.add(Node("width", str(w)));
    rect.add(Node("height", str(h)));
    return rect;
}

Node sizeValue(long long w, long long h) {
    Node size("size");
    size.add(Node("width", str(w)));
    size.add(Node("height", str(h)));
    return size;
}

std::string alignment(Random &r) {
    std::string out;
    const std::size_t n = 1 + r.below(3);
    for (std::size_t i = 0; i < n; ++i)
        out += (i ? "|" : "") + std::string(kAlignments[r.below(kAlignmentCount)]);
    return out;
}

Node colour(Random &r, const std::string &role, long long red, long long green, long long blue) {
    Node colorrole("colorrole");
    colorrole.set("role", role);
    Node brush("brush");
    brush.set("brushstyle", "SolidPattern");
    Node color("color");
    color.set("alpha", "255");
    color.add(Node("red", str(red)));
    color.add(Node("green", str(green)));
    color.add(Node("blue", str(blue)));
    if (r.percent(10))
        color.unset("alpha");
    brush.add(color);
    colorrole.add(brush);
    return colorrole;
}

// The same colours whether the window is active or not, as the panel takes.
Node paletteValue(Random &r, const std::vector<std::string> &roles) {
    Node palette("palette");
    std::vector<Node> group;
    for (const std::string &role : roles) {
        const long long red = r.between(0, 255);
        const long long green = r.between(0, 255);
        const long long blue = r.between(0, 255);
        group.push_back(colour(r, role, red, green, blue));
    }
    for (const char *name : {"active", "inactive"}) {
        Node g(name);
        for (const Node &c : group)
            g.add(c);
        palette.add(g);
    }
    Node disabled("disabled");
    if (r.percent(30))
        for (const std::string &role : roles)
            disabled.add(colour(r, role, 120, 120, 120));
    palette.add(disabled);
    return palette;
}

std::vector<std::string> paletteRoles(Random &r, const std::string &className) {
    if (className == "QDoubleSpinBox") {
        std::vector<std::string> roles;
        for (const char *role : {"WindowText", "Text", "Base"})
            if (r.percent(60))
                roles.push_back(role);
        return roles;
    }
    return {"WindowText"};
}

const std::vector<std::string> kColours = {
    "red", "navy", "#0a0", "#1f2e3d", "rgb(10, 20, 30)", "White", "rgb(0,0,0)", "grey"};

std::string declaration(Random &r, bool colours) {
    if (colours) {
        const std::string property = r.percent(60) ? "color" : "background-color";
        return property + ": " + r.pick(kColours);
    }
    switch (r.below(4)) {
    case 0:
        return "font-size: " + str(r.between(6, 30)) + "pt";
    case 1:
        return "font-size: " + str(r.between(8, 40)) + "px";
    case 2:
        return "font-weight: " + std::string(r.percent(50) ? "bold" : "normal");
    default:
        return "font-weight: " + str(r.between(1, 9) * 100);
    }
}

std::string declarations(Random &r, bool colours) {
    std::string out;
    const std::size_t n = 1 + r.below(2);
    for (std::size_t i = 0; i < n; ++i)
        out += declaration(r, colours && (i == 0 || r.percent(50))) + ";" + (i + 1 < n ? " " : "");
    return out;
}

// A sheet that colours only what the panel colours on every system: the
// form, labels and station fields.
std::string sheetFor(Random &r, const std::string &className, const std::string &name, bool top) {
    const bool colourable = className == "QLabel" || className == "QDoubleSpinBox";
    if (colourable && !top)
        return declarations(r, true);
    if (r.percent(30))
        return declarations(r, false);
    std::string out;
    const std::size_t n = 1 + r.below(3);
    for (std::size_t i = 0; i < n; ++i) {
        const bool field = r.percent(50);
        std::string selector = field ? "QDoubleSpinBox" : "QLabel";
        if (r.percent(20))
            selector += "#" + name;
        else if (r.percent(20))
            selector += ", " + std::string(field ? "QLabel" : "QDoubleSpinBox");
        out += selector + " { " + declarations(r, true) + " }" + (i + 1 < n ? "\n" : "");
    }
    return out;
}

std::string valueText(Random &r) {
    switch (r.below(4)) {
    case 0:
        return str(r.between(0, 65535)) + ".000000000000000";
    case 1: {
        const std::string whole = str(r.between(0, 999));
        return whole + "." + str(r.between(10, 99));
    }
    case 2:
        return "0.000000000000000";
    default:
        return str(r.between(0, 9999));
    }
}

Node fontValue(Random &r) {
    Node font("font");
    if (r.percent(50))
        font.add(Node("family", r.percent(50) ? "DejaVu Sans" : "Noto Sans"));
    if (r.percent(70))
        font.add(Node("pointsize", str(r.between(6, 24))));
    if (r.percent(40))
        font.add(Node("bold", r.percent(50) ? "true" : "false"));
    if (r.percent(30))
        font.add(Node("italic", r.percent(50) ? "true" : "false"));
    if (r.percent(15))
        font.add(Node("underline", "false"));
    if (r.percent(15))
        font.add(Node("strikeout", "false"));
    return font;
}

Node policyValue(Random &r) {
    const std::vector<std::string> policies = words(kPolicies);
    Node policy("sizepolicy");
    policy.set("hsizetype", r.pick(policies));
    policy.set("vsizetype", r.pick(policies));
    policy.add(Node("horstretch", str(r.between(0, 3))));
    policy.add(Node("verstretch", str(r.between(0, 3))));
    return policy;
}

// ---------------------------------------------------------------------------
// A form the panel shows, made at random from the vocabulary.

enum class Colours { None, Sheets, Palettes };

class FormMaker {
  public:
    explicit FormMaker(Random &r) : r_(r) {}

    Node ui() {
        colours_ = r_.percent(50)   ? Colours::None
                   : r_.percent(50) ? Colours::Sheets
                                    : Colours::Palettes;
        budget_ = int(r_.between(2, 24));
        Node ui("ui");
        ui.set("version", "4.0");
        const std::string formName = r_.percent(50) ? "OperatorPanel" : "Form";
        names_.push_back(formName);
        ui.add(Node("class", formName));
        Node top("widget");
        top.set("class", "QWidget").set("name", formName);
        const long long width = r_.between(100, 800);
        top.add(property("geometry", rectValue(0, 0, width, r_.between(80, 600))));
        if (r_.percent(60))
            top.add(property("windowTitle", stringValue(r_, r_.pick(kTexts))));
        top.add(property(PANEL_PROPERTY_PANEL_ID, numberValue(kelvadro::PANEL), true));
        if (r_.percent(50))
            top.add(property(PANEL_PROPERTY_CALLBACK, stringValue(r_, r_.pick(callbackNames(true))),
                             true));
        if (r_.percent(10))
            top.add(property("font", fontValue(r_)));
        if (colours_ == Colours::Sheets && r_.percent(50))
            top.add(
                property("styleSheet", stringValue(r_, sheetFor(r_, "QWidget", formName, true))));
        fill(top, "QWidget", 1);
        ui.add(top);
        giveBuddies(ui);
        if (r_.percent(50) && !names_.empty()) {
            Node stops("tabstops");
            std::vector<std::string> left = controls_;
            while (!left.empty() && r_.percent(85)) {
                const std::size_t i = r_.below(left.size());
                stops.add(Node("tabstop", left[i]));
                left.erase(left.begin() + long(i));
            }
            if (!stops.children.empty())
                ui.add(stops);
        }
        if (r_.percent(60)) {
            ui.add(Node("resources"));
            ui.add(Node("connections"));
        }
        return ui;
    }

    static Node property(const std::string &name, Node value, bool dynamic = false) {
        Node p("property");
        p.set("name", name);
        if (dynamic)
            p.set("stdset", "0");
        p.add(std::move(value));
        return p;
    }

    // A valid value of a property of the vocabulary, for a widget of a class.
    Node value(const std::string &name, const std::string &className) {
        switch (kindOf(name)) {
        case Kind::Text:
            return stringValue(r_, r_.pick(kTexts));
        case Kind::Bool:
            return Node("bool",
                        name == "wordWrap" || (name == "enabled" && colours_ != Colours::None)
                            ? (name == "enabled" ? "true" : "false")
                        : r_.percent(70) ? "true"
                                         : "false");
        case Kind::Enum:
            return Node("enum", r_.pick(words(enumRule(name)->values)));
        case Kind::Set:
            return Node("set", alignment(r_));
        case Kind::Rect:
            return rect(-20, 600, 0, 400);
        case Kind::Size:
            if (name == "maximumSize" && r_.percent(40))
                return sizeValue(PanelLimits::kNoMaximum, r_.between(20, 400));
            {
                const long long width = r_.between(0, 400);
                return sizeValue(width, r_.between(0, 300));
            }
        case Kind::Policy:
            return policyValue(r_);
        case Kind::Font:
            return fontValue(r_);
        case Kind::Palette:
            return paletteValue(r_, paletteRoles(r_, className));
        case Kind::Sheet:
            return stringValue(r_, sheetFor(r_, className, "x", false));
        case Kind::Id:
            return numberValue(nextId());
        case Kind::Index:
            return numberValue(0);
        case Kind::Value: {
            const std::string type = r_.percent(80) ? "double" : "number";
            return Node(type, valueText(r_));
        }
        case Kind::Number:
            if (name == "decimals")
                return numberValue(r_.between(0, 2));
            return Node("double", str(r_.between(0, 100)) + ".000000000000000");
        case Kind::Locale: {
            Node locale("locale");
            locale.set("language", "English").set("country", "UnitedStates");
            return locale;
        }
        case Kind::Buddy:
            return Node("cstring", names_.empty() ? std::string("nosuchWidget") : r_.pick(names_));
        case Kind::Pixels:
            return numberValue(r_.between(0, 12));
        }
        return Node("string");
    }

    // A rectangle at x and y from `low` to `high`, as wide and high as
    // up to `most`.
    Node rect(long long low, long long high, long long least, long long most) {
        const long long x = r_.between(low, high);
        const long long y = r_.between(low, high);
        const long long w = r_.between(least, most);
        return rectValue(x, y, w, r_.between(least, most));
    }

  private:
    long long nextId() {
        id_ += r_.between(1, 3);
        return id_;
    }

    // A name as Designer makes one; a widget's is one a buddy, a tab stop
    // or a stacking order may name.
    std::string newName(const std::string &className, bool isWidget = true) {
        std::string base = className[0] == 'Q' ? className.substr(1) : className;
        base[0] = char(base[0] >= 'A' && base[0] <= 'Z' ? base[0] + 32 : base[0]);
        const std::string name = base + str(++counter_);
        if (isWidget)
            names_.push_back(name);
        return name;
    }

    // What a widget that holds others holds: a layout, widgets placed by
    // hand, or nothing.
    void fill(Node &w, const std::string &className, int depth) {
        const bool deepEnough = depth + 3 > 9 || budget_ <= 0;
        if (className == "QTabWidget") {
            const long long pages = r_.between(1, deepEnough ? 1 : 3);
            for (long long i = 0; i < pages; ++i) {
                Node page("widget");
                page.set("class", "QWidget").set("name", newName("QTab"));
                Node title("attribute");
                title.set("name", "title");
                title.add(stringValue(r_, r_.pick(kTexts)));
                page.add(title);
                for (const std::string &name : words(kPageProperties))
                    if (name != "palette" && r_.percent(15))
                        page.add(property(name, value(name, "QWidget")));
                if (!deepEnough && r_.percent(70))
                    page.add(layout(depth + 2));
                w.add(page);
            }
            if (r_.percent(50))
                w.add(property("currentIndex", numberValue(r_.between(0, pages - 1))));
            return;
        }
        const std::size_t how = r_.below(100);
        if (depth == 1 ? how < 85 : (how < 65 && !deepEnough)) {
            w.add(layout(depth + 1));
        } else if (how < 90 && !deepEnough) {
            std::vector<std::string> placed;
            const long long n = r_.between(1, 3);
            for (long long i = 0; i < n && budget_ > 0; ++i) {
                Node child = widget(pickClass(), depth + 1);
                child.children.insert(child.children.begin(),
                                      property("geometry", rect(0, 300, 10, 200)));
                placed.push_back(child.get("name"));
                w.add(child);
            }
            if (r_.percent(50))
                for (const std::string &name : placed)
                    w.add(Node("zorder", name));
        }
    }

    std::string pickClass() { return kClasses[r_.below(kClassCount)].name; }

    Node widget(const std::string &className, int depth) {
        --budget_;
        Node w("widget");
        w.set("class", className).set("name", newName(className));
        const ClassRule *rule = classRule(className);
        std::vector<std::string> candidates = words(kCommon);
        for (const std::string &name : words(rule->properties))
            candidates.push_back(name);
        const bool control = PanelKindOfClass(className) != ControlKind::None;
        for (const std::string &name : candidates) {
            if (name == PANEL_PROPERTY_CONTROL_ID || name == PANEL_PROPERTY_CALLBACK ||
                name == "styleSheet" || name == "palette" || name == "currentIndex" ||
                name == "buddy" || (name == "text" && className == "QLabel"))
                continue;
            if (r_.percent(12))
                w.add(property(name, value(name, className), name == PANEL_PROPERTY_SERIAL_PORTS));
        }
        if (className == "QLabel" && r_.percent(85)) {
            std::string text = r_.pick(kTexts);
            if (r_.percent(20))
                text += "\nsecond line";
            w.add(property("text", stringValue(r_, text)));
        }
        if (control && r_.percent(75)) {
            w.add(property(PANEL_PROPERTY_CONTROL_ID, numberValue(nextId()), true));
            if (r_.percent(60))
                w.add(property(PANEL_PROPERTY_CALLBACK,
                               stringValue(r_, r_.pick(callbackNames(false))), true));
            controls_.push_back(w.get("name"));
        }
        if (colours_ == Colours::Sheets && r_.percent(25))
            w.add(property("styleSheet",
                           stringValue(r_, sheetFor(r_, className, w.get("name"), false))));
        if (colours_ == Colours::Palettes && r_.percent(40) &&
            (className == "QLabel" || className == "QDoubleSpinBox"))
            w.add(property("palette", paletteValue(r_, paletteRoles(r_, className))));
        if (className == "QComboBox" && r_.percent(40)) {
            const long long n = r_.between(1, 4);
            for (long long i = 0; i < n; ++i) {
                Node item("item");
                item.add(property("text", stringValue(r_, "Item " + str(i + 1))));
                w.add(item);
            }
        }
        if (rule->holds)
            fill(w, className, depth);
        return w;
    }

    Node spacer() {
        --budget_;
        Node s("spacer");
        s.set("name", newName(r_.percent(50) ? "verticalSpacer" : "horizontalSpacer", false));
        for (const std::string &name : words(kSpacerProperties))
            if (r_.percent(name == "sizeHint" ? 80 : 50))
                s.add(property(name, value(name, "spacer"), name == "sizeHint"));
        return s;
    }

    // One item of a layout: a widget, a layout inside it or a spacer.
    Node content(int depth) {
        const std::size_t what = r_.below(100);
        if (what < 12 && depth + 2 < 9 && budget_ > 1)
            return layout(depth + 1);
        if (what < 25)
            return spacer();
        return widget(pickClass(), depth + 1);
    }

    Node layout(int depth) {
        const std::string className = r_.pick(kLayouts);
        const bool grid = className == "QGridLayout";
        const bool form = className == "QFormLayout";
        Node l("layout");
        l.set("class", className).set("name", newName(className, false));
        for (const std::string &name : words(kLayoutSpacing))
            if (r_.percent(15))
                l.add(property(name, value(name, className)));
        if (grid || form)
            for (const std::string &name : words(kGridSpacing))
                if (r_.percent(15))
                    l.add(property(name, value(name, className)));
        if (form)
            for (const std::string &name : words(kFormProperties))
                if (r_.percent(20))
                    l.add(property(name, value(name, className)));
        const long long n = std::max(1LL, std::min<long long>(r_.between(1, 5), budget_));
        const long long columns = grid ? r_.between(1, 3) : 1;
        long long rows = 0;
        for (long long i = 0; i < n; ++i) {
            Node item("item");
            if (grid) {
                const long long row = i / columns, column = i % columns;
                item.set("row", str(row)).set("column", str(column));
                if (i + 1 == n && column + 1 < columns && r_.percent(50))
                    item.set("colspan", str(columns - column));
                else if (r_.percent(10))
                    item.set("rowspan", "1");
                rows = row + 1;
            } else if (form) {
                // A label and a field a row, or one item across it.
                const std::size_t shape = r_.below(3);
                if (shape == 0 && i + 1 < n) {
                    Node label("item");
                    label.set("row", str(rows)).set("column", "0");
                    label.add(widget("QLabel", depth + 1));
                    l.add(label);
                    item.set("row", str(rows)).set("column", "1");
                    ++i;
                } else if (shape == 1) {
                    item.set("row", str(rows)).set("column", "0").set("colspan", "2");
                } else {
                    item.set("row", str(rows)).set("column", r_.percent(50) ? "0" : "1");
                }
                ++rows;
            }
            item.add(content(depth));
            l.add(item);
        }
        if (grid) {
            for (const std::string &name : words(kGridAttributes))
                if (r_.percent(15)) {
                    const long long count = name.find("row") == 0 ? rows : columns;
                    std::string list;
                    for (long long i = 0; i < count; ++i)
                        list +=
                            (i ? "," : "") +
                            str(r_.between(0, name.find("stretch") != std::string::npos ? 3 : 40));
                    l.set(name, list);
                }
        } else if (!form && r_.percent(20)) {
            std::string list;
            for (long long i = 0; i < n; ++i)
                list += (i ? "," : "") + str(r_.between(0, 2));
            l.set("stretch", list);
        }
        return l;
    }

    // Buddies once every name is known: a label may name a widget after it.
    void giveBuddies(Node &ui) {
        std::vector<Node *> labels;
        collect(
            ui, [](const Node &n) { return n.name == "widget" && n.get("class") == "QLabel"; },
            &labels);
        for (Node *label : labels)
            if (r_.percent(30))
                label->add(property("buddy", Node("cstring", r_.pick(names_))));
    }

    Random &r_;
    Colours colours_ = Colours::None;
    int budget_ = 0;
    int counter_ = 0;
    long long id_ = 1;
    std::vector<std::string> names_;
    std::vector<std::string> controls_;
};

// ---------------------------------------------------------------------------
// Changes to a form: each makes it a little wrong, or exactly at a bound.

struct Doc {
    std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    Node ui;
    std::string bytes() const {
        std::string out = declaration.empty() ? std::string() : declaration + "\n";
        write(ui, 0, &out);
        return out;
    }
};

class Mutator {
  public:
    Mutator(Random &r, Doc &doc) : r_(r), doc_(doc), maker_(r) {}

    void mutate() {
        using Change = void (Mutator::*)();
        static const std::vector<Change> changes = {&Mutator::xmlDeclaration,
                                                    &Mutator::namespaces,
                                                    &Mutator::zorder,
                                                    &Mutator::tabstops,
                                                    &Mutator::strayText,
                                                    &Mutator::elementInValue,
                                                    &Mutator::itemsElsewhere,
                                                    &Mutator::noName,
                                                    &Mutator::idTypes,
                                                    &Mutator::callbackChange,
                                                    &Mutator::integers,
                                                    &Mutator::integers,
                                                    &Mutator::bound,
                                                    &Mutator::bound,
                                                    &Mutator::bound,
                                                    &Mutator::classes,
                                                    &Mutator::foreignProperty,
                                                    &Mutator::foreignProperty,
                                                    &Mutator::typeSwap,
                                                    &Mutator::enums,
                                                    &Mutator::alignments,
                                                    &Mutator::sizePolicy,
                                                    &Mutator::fontParts,
                                                    &Mutator::palettes,
                                                    &Mutator::palettes,
                                                    &Mutator::sheets,
                                                    &Mutator::sheets,
                                                    &Mutator::layoutShape,
                                                    &Mutator::layoutShape,
                                                    &Mutator::tabWidget,
                                                    &Mutator::duplicates,
                                                    &Mutator::labels,
                                                    &Mutator::fieldValue,
                                                    &Mutator::rootElement,
                                                    &Mutator::otherElements,
                                                    &Mutator::removal,
                                                    &Mutator::unknownAttributes,
                                                    &Mutator::oddNames,
                                                    &Mutator::colourClash};
        // A change before may have taken the form's widget away.
        if (top())
            (this->*changes[r_.below(changes.size())])();
    }

  private:
    // -- finding ------------------------------------------------------------
    std::vector<Node *> all(const std::function<bool(const Node &)> &want) {
        std::vector<Node *> out;
        collect(doc_.ui, want, &out);
        return out;
    }
    Node *any(const std::function<bool(const Node &)> &want) {
        std::vector<Node *> found = all(want);
        return found.empty() ? nullptr : found[r_.below(found.size())];
    }
    Node *top() { return doc_.ui.child("widget"); }
    Node *widget() {
        return any([](const Node &n) { return n.name == "widget"; });
    }
    Node *ofClass(const std::string &className) {
        return any(
            [&](const Node &n) { return n.name == "widget" && n.get("class") == className; });
    }
    // The element that holds `child`.
    Node *parentOf(const Node *child) {
        return any([child](const Node &n) {
            for (const Node &c : n.children)
                if (&c == child)
                    return true;
            return false;
        });
    }
    // A widget of the class `made` is of, made in the top layout where the
    // form has none.
    Node *ofClassOr(const Node &made) {
        const std::string className = made.get("class");
        if (Node *found = ofClass(className))
            return found;
        addItem(topLayout(), made);
        return ofClass(className);
    }
    Node *layoutOfClass(const std::string &className) {
        return any(
            [&](const Node &n) { return n.name == "layout" && n.get("class") == className; });
    }
    Node *notTop() {
        Node *t = top();
        return any([t](const Node &n) { return n.name == "widget" && &n != t; });
    }
    Node *propertyNamed(const std::string &name) {
        return any([&](const Node &n) { return n.name == "property" && n.get("name") == name; });
    }
    Node *layout() {
        return any([](const Node &n) { return n.name == "layout"; });
    }
    std::vector<std::string> widgetNames() {
        std::vector<std::string> out;
        for (Node *w : all([](const Node &n) { return n.name == "widget"; }))
            out.push_back(w->get("name"));
        return out;
    }
    // Sets a property of a widget, layout or spacer, in place of any it has.
    void setProperty(Node &owner, const std::string &name, Node value, bool dynamic = false) {
        for (Node &c : owner.children)
            if (c.name == "property" && c.get("name") == name) {
                c.children.clear();
                c.add(std::move(value));
                return;
            }
        std::size_t at = 0;
        while (at < owner.children.size() && owner.children[at].name == "property")
            ++at;
        owner.children.insert(owner.children.begin() + long(at),
                              FormMaker::property(name, std::move(value), dynamic));
    }
    // A layout of the top widget to add items to; made when it has none.
    Node &topLayout() {
        Node &t = *top();
        for (Node &c : t.children)
            if (c.name == "layout")
                return c;
        Node l("layout");
        l.set("class", "QVBoxLayout").set("name", "addedLayout");
        t.children.erase(
            std::remove_if(t.children.begin(), t.children.end(),
                           [](const Node &c) { return c.name == "widget" || c.name == "zorder"; }),
            t.children.end());
        return t.add(l);
    }
    // An item for a layout, placed where the layout's kind wants it.
    void addItem(Node &l, Node inside) {
        Node item("item");
        const std::string className = l.get("class");
        if (className == "QGridLayout" || className == "QFormLayout") {
            long long row = 0;
            for (const Node &c : l.children) {
                long long used = 0;
                if (c.name == "item" && PanelNumber(c.get("row"), &used))
                    row = std::max(row, used + 1);
            }
            item.set("row", str(row)).set("column", "0");
            if (className == "QFormLayout")
                item.set("colspan", "2");
        }
        item.add(std::move(inside));
        l.add(item);
    }
    // A layout of one label, at the place `item` gives it, added to the form.
    void addLabelIn(const std::string &className, const std::string &name, Node item) {
        Node l("layout");
        l.set("class", className).set("name", name);
        item.add(label(name + "Label"));
        l.add(item);
        addItem(topLayout(), l);
    }
    Node label(const std::string &name) {
        Node w("widget");
        w.set("class", "QLabel").set("name", name);
        w.add(FormMaker::property("text", Node("string", "Label")));
        return w;
    }
    std::string text(std::size_t bytes, bool wide) {
        std::string out;
        // Three bytes a character: a bound that falls inside one.
        while (wide && out.size() + 3 <= bytes)
            out += "값";
        while (out.size() < bytes)
            out += 'x';
        return out;
    }
    // A bound, just inside it, or just past it: low or high.
    long long around(long long low, long long high) {
        switch (r_.below(6)) {
        case 0:
            return high;
        case 1:
            return high - 1;
        case 2:
            return high + 1;
        case 3:
            return low;
        case 4:
            return low + 1;
        default:
            return low - 1;
        }
    }

    // -- the changes ----------------------------------------------------------
    void xmlDeclaration() {
        const std::vector<std::string> versions = {"1.0", "1.1", "", "1.0 ", "2.0", "1"};
        const std::vector<std::string> encodings = {"UTF-8",      "utf-8",  "utf8", "latin1",
                                                    "ISO-8859-1", "UTF-16", "",     "Utf-8"};
        const std::string version = r_.pick(versions), encoding = r_.pick(encodings);
        const char quote = r_.percent(20) ? '\'' : '"';
        if (r_.percent(10)) {
            doc_.declaration.clear();
            return;
        }
        std::string d = "<?xml";
        if (!version.empty())
            d += std::string(" version=") + quote + version + quote;
        if (!encoding.empty())
            d += std::string(" encoding=") + quote + encoding + quote;
        if (r_.percent(15))
            d += " standalone=\"yes\"";
        doc_.declaration = d + "?>";
    }

    void namespaces() {
        Node *target = any([](const Node &n) { return !n.name.empty(); });
        switch (r_.below(6)) {
        case 0:
            doc_.ui.set("xmlns", "http://www.w3.org/1999/xhtml");
            break;
        case 1:
            target->set("xmlns:a", "urn:a");
            break;
        case 2:
            doc_.ui.set("xmlns:a", "urn:a");
            target->name = "a:" + target->name;
            break;
        case 3:
            doc_.ui.set("xmlns:a", "urn:a");
            target->set("a:name", "x");
            break;
        case 4:
            target->name = "b:" + target->name; // a prefix no one declared
            break;
        default:
            target->set("xml:lang", "en");
            break;
        }
    }

    void zorder() {
        Node *w = r_.percent(60) ? top() : widget();
        const std::vector<std::string> names = widgetNames();
        switch (r_.below(5)) {
        case 0:
            w->add(Node("zorder", r_.pick(names)));
            break;
        case 1:
            w->add(Node("zorder", "nosuchWidget"));
            break;
        case 2: {
            const std::string name = r_.pick(names);
            w->add(Node("zorder", name));
            w->add(Node("zorder", name));
            break;
        }
        case 3: {
            Node z("zorder");
            z.add(Node("string", r_.pick(names)));
            w->add(z);
            break;
        }
        default:
            w->add(Node("zorder"));
            break;
        }
    }

    void tabstops() {
        Node *stops = doc_.ui.child("tabstops");
        if (!stops) {
            std::size_t at = 0;
            while (at < doc_.ui.children.size() && doc_.ui.children[at].name != "resources")
                ++at;
            doc_.ui.children.insert(doc_.ui.children.begin() + long(at), Node("tabstops"));
            stops = doc_.ui.child("tabstops");
        }
        const std::vector<std::string> names = widgetNames();
        switch (r_.below(6)) {
        case 0: {
            const std::string name = r_.pick(names);
            stops->add(Node("tabstop", name));
            stops->add(Node("tabstop", name));
            break;
        }
        case 1:
            stops->add(Node("tabstop", "nosuchWidget"));
            break;
        case 2:
            stops->add(Node("tabstop"));
            break;
        case 3:
            stops->add(Node("widget", r_.pick(names)));
            break;
        case 4:
            stops->text = "stray";
            stops->add(Node("tabstop", r_.pick(names)));
            break;
        default:
            stops->add(Node("tabstop", r_.pick(names)));
            break;
        }
    }

    void strayText() {
        static const char kHolders[] = "ui widget layout item property attribute spacer rect size "
                                       "sizepolicy font palette active colorrole brush color "
                                       "tabstops resources";
        Node *n = any([](const Node &c) { return FormWordListed(c.name, kHolders); });
        const std::vector<std::string> texts = {"stray", " x ", "&", "값", "\t \n", "<b>"};
        n->text = r_.pick(texts);
        if (n->children.empty() && n->name != "resources" && r_.percent(50))
            n->add(Node("string", "x"));
    }

    void elementInValue() {
        static const char kValues[] = "string cstring number bool enum set double x y width "
                                      "height pointsize family bold red green blue horstretch "
                                      "class tabstop zorder";
        Node *n = any([](const Node &c) { return FormWordListed(c.name, kValues); });
        if (!n)
            return;
        n->add(r_.percent(50) ? Node("b") : Node("string", "x"));
    }

    void itemsElsewhere() {
        Node *w = r_.percent(70) ? any([](const Node &n) {
            return n.name == "widget" && n.get("class") != "QComboBox";
        })
                                 : ofClass("QComboBox");
        if (!w)
            w = top();
        Node item("item");
        const std::vector<std::string> names = {"text", "text", "icon", "value"};
        const std::string name = r_.pick(names);
        item.add(FormMaker::property(name, name == "icon" ? Node("iconset", "x.png")
                                                          : Node("string", "one")));
        if (r_.percent(20))
            item.add(FormMaker::property("text", Node("string", "two")));
        w->add(item);
    }

    void noName() {
        Node *p = any([](const Node &n) { return n.name == "property" || n.name == "attribute"; });
        if (!p)
            return;
        if (r_.percent(60))
            p->unset("name");
        else
            p->attributes = {{"Name", p->get("name")}};
    }

    void idTypes() {
        const bool panel = r_.percent(40);
        Node *owner = panel ? top() : (r_.percent(70) ? controlWidget() : notTop());
        if (!owner)
            owner = top();
        const std::vector<std::string> types = {"number", "string", "bool",     "cstring",
                                                "double", "enum",   "longlong", "uint"};
        const std::vector<std::string> forms = integerForms(panel ? kelvadro::PANEL : 7);
        std::vector<std::string> texts = forms;
        texts.push_back("true");
        texts.push_back("false");
        const std::string type = r_.pick(types);
        Node value(type, r_.pick(texts));
        setProperty(*owner, panel ? PANEL_PROPERTY_PANEL_ID : PANEL_PROPERTY_CONTROL_ID, value,
                    true);
    }

    Node *controlWidget() {
        return any([](const Node &n) {
            return n.name == "widget" && PanelKindOfClass(n.get("class")) != ControlKind::None;
        });
    }

    void callbackChange() {
        Node *owner = r_.percent(30) ? top() : r_.percent(70) ? controlWidget() : notTop();
        if (!owner)
            owner = top();
        std::vector<std::string> names;
        for (const Callback &c : kCallbacks)
            names.push_back(c.name);
        for (const char *other : {"Quit", "", "setnum", "SetNum ", " pnl", "main"})
            names.push_back(other);
        const std::string type = r_.percent(80) ? "string" : "cstring";
        setProperty(*owner, PANEL_PROPERTY_CALLBACK, Node(type, r_.pick(names)), true);
        if (owner != top() && r_.percent(30))
            for (std::size_t i = 0; i < owner->children.size(); ++i)
                if (owner->children[i].get("name") == PANEL_PROPERTY_CONTROL_ID)
                    owner->children.erase(owner->children.begin() + long(i--));
    }

    // Any number of the form, in text or in an attribute.
    void integers() {
        static const char kNumbers[] = "number x y width height pointsize red green blue "
                                       "horstretch verstretch";
        std::vector<std::pair<Node *, std::string>> slots;
        for (Node *n : all([](const Node &c) { return FormWordListed(c.name, kNumbers); }))
            slots.emplace_back(n, "");
        for (Node *n : all([](const Node &c) { return c.name == "item" || c.name == "layout"; }))
            for (const auto &attribute : n->attributes)
                if (attribute.first != "class" && attribute.first != "name")
                    slots.emplace_back(n, attribute.first);
        if (slots.empty())
            return;
        auto [node, key] = slots[r_.below(slots.size())];
        long long meant = 1;
        PanelNumber(key.empty() ? node->text : node->get(key), &meant);
        const std::string form = r_.pick(integerForms(meant));
        if (key.empty())
            node->text = form;
        else
            node->set(key, form);
    }

    void bound() {
        switch (r_.below(19)) {
        case 0: { // a position or size, in pixels
            Node *n = any([](const Node &c) {
                return c.name == "x" || c.name == "y" || c.name == "width" || c.name == "height";
            });
            if (!n)
                return;
            const bool position = n->name == "x" || n->name == "y";
            n->text = str(around(position ? -PanelLimits::kPixels : 0, PanelLimits::kPixels));
            break;
        }
        case 1: { // "no maximum"
            Node *w = notTop();
            if (!w)
                return;
            const long long width = PanelLimits::kNoMaximum + r_.between(-1, 1);
            setProperty(*w, "maximumSize",
                        sizeValue(width, PanelLimits::kPixels + r_.between(0, 1)));
            break;
        }
        case 2: { // spacing and margins
            Node *l = layout();
            if (!l)
                return;
            const std::vector<std::string> spacing = words(kLayoutSpacing);
            const std::string name = r_.pick(spacing);
            setProperty(*l, name, numberValue(around(0, PanelLimits::kPixels)));
            break;
        }
        case 3: { // a stretch factor
            Node *w = notTop();
            if (!w)
                return;
            Node policy = policyValue(r_);
            Node &stretch = policy.children[r_.below(2)];
            stretch.text = str(around(0, PanelLimits::kStretch));
            setProperty(*w, "sizePolicy", policy);
            break;
        }
        case 4: { // a font's size
            Node font("font");
            font.add(Node("pointsize", str(around(1, PanelLimits::kPointSize))));
            setProperty(*widget(), "font", font);
            break;
        }
        case 5: { // a text's bytes
            Node *w = r_.percent(50) ? ofClass("QLabel") : widget();
            if (!w)
                w = top();
            const std::string name = w == top() ? "windowTitle" : "toolTip";
            const std::size_t bytes = std::size_t(PanelLimits::kText + r_.between(-1, 1));
            setProperty(*w, name, Node("string", text(bytes, r_.percent(50))));
            break;
        }
        case 6: { // a name's bytes
            Node *w = widget();
            w->set("name", text(PanelLimits::kText + std::size_t(r_.between(0, 1)), false));
            break;
        }
        case 7: { // a style sheet's bytes
            std::string sheet;
            const std::size_t limit = 4 * PanelLimits::kText + std::size_t(r_.between(-1, 1));
            while (sheet.size() + 28 <= limit)
                sheet += "QLabel { font-size: 10pt; }\n";
            while (sheet.size() < limit)
                sheet += ' ';
            Node *w = widget();
            setProperty(*w, "styleSheet", Node("string", sheet));
            break;
        }
        case 8: { // a font family's bytes
            Node font("font");
            font.add(Node("family", text(64 + std::size_t(r_.between(-1, 1)), false)));
            setProperty(*widget(), "font", font);
            break;
        }
        case 9: { // a combo box's items
            Node w("widget");
            w.set("class", "QComboBox").set("name", "manyItems");
            const long long n = PanelLimits::kItems + r_.between(-1, 1);
            for (long long i = 0; i < n; ++i) {
                Node item("item");
                item.add(FormMaker::property("text", Node("string", str(i))));
                w.add(item);
            }
            addItem(topLayout(), w);
            break;
        }
        case 10: { // an item's text
            Node w("widget");
            w.set("class", "QComboBox").set("name", "longItem");
            Node item("item");
            const std::size_t bytes = PanelLimits::kText + std::size_t(r_.between(0, 1));
            item.add(FormMaker::property("text", Node("string", text(bytes, r_.percent(50)))));
            w.add(item);
            addItem(topLayout(), w);
            break;
        }
        case 11: { // a tab widget's pages, and which is current
            Node tabs("widget");
            tabs.set("class", "QTabWidget").set("name", "manyPages");
            const long long pages = around(1, PanelLimits::kPages);
            for (long long i = 0; i < pages; ++i) {
                Node page("widget");
                page.set("class", "QWidget").set("name", "page" + str(i));
                tabs.add(page);
            }
            if (r_.percent(50))
                tabs.children.insert(
                    tabs.children.begin(),
                    FormMaker::property("currentIndex", numberValue(around(0, pages - 1))));
            addItem(topLayout(), tabs);
            break;
        }
        case 12: { // a grid's rows and columns
            Node item("item");
            const long long line = around(0, PanelLimits::kGridLines - 1);
            item.set(r_.percent(50) ? "row" : "column", str(line));
            if (!item.has("row"))
                item.set("row", "0");
            if (!item.has("column"))
                item.set("column", "0");
            addLabelIn("QGridLayout", "farGrid", item);
            break;
        }
        case 13: { // a span to the grid's last line, or past it
            Node item("item");
            const long long start = r_.between(0, 62);
            const long long span = PanelLimits::kGridLines - start + r_.between(-1, 1);
            const bool rows = r_.percent(50);
            item.set("row", rows ? str(start) : "0").set("column", rows ? "0" : str(start));
            item.set(rows ? "rowspan" : "colspan", str(span));
            addLabelIn("QGridLayout", "spanGrid", item);
            break;
        }
        case 14: { // a grid's lists
            Node *grid = layoutOfClass("QGridLayout");
            Node g("layout");
            g.set("class", "QGridLayout").set("name", "listGrid");
            Node item("item");
            item.set("row", "0").set("column", "0");
            item.add(label("listLabel"));
            g.add(item);
            const long long count = PanelLimits::kGridLines + r_.between(-1, 1);
            const std::vector<std::string> lists = words(kGridAttributes);
            const std::string name = r_.pick(lists);
            const bool stretch = name.find("stretch") != std::string::npos;
            std::string list;
            for (long long i = 0; i < count; ++i)
                list += (i ? "," : "") +
                        str(i + 1 == count
                                ? around(0, stretch ? PanelLimits::kStretch : PanelLimits::kPixels)
                                : 0);
            if (grid) {
                grid->set(name, list);
            } else {
                g.set(name, list);
                addItem(topLayout(), g);
            }
            break;
        }
        case 15: { // a form's rows and columns
            Node item("item");
            item.set("row", str(around(0, PanelLimits::kGridLines - 1)));
            item.set("column", str(r_.between(-1, 2)));
            addLabelIn("QFormLayout", "farForm", item);
            break;
        }
        case 16: { // widgets in a form
            const long long wanted = PanelLimits::kWidgets + r_.between(-1, 1);
            const long long now = static_cast<long long>(
                all([](const Node &n) { return n.name == "widget" || n.name == "spacer"; }).size());
            Node &l = topLayout();
            for (long long i = now; i < wanted; ++i)
                addItem(l, label("many" + str(i)));
            break;
        }
        case 17: { // nesting: widgets and layouts inside each other
            // The top widget is 1 deep, its layout 2.
            const long long target = PanelLimits::kDepth + r_.between(-1, 1);
            Node inner = label("deepLabel");
            for (long long d = target - 1; d >= 3; --d) {
                Node l("layout");
                l.set("class", r_.pick(kLayouts)).set("name", "deep" + str(d));
                addItem(l, std::move(inner));
                inner = std::move(l);
            }
            addItem(topLayout(), std::move(inner));
            break;
        }
        default: { // a station field's value
            Node *field = ofClass("QDoubleSpinBox");
            if (!field)
                return;
            const std::vector<std::string> values = {"65535.99",
                                                     "65535.990000000000000",
                                                     "65536",
                                                     "65535.995",
                                                     "0",
                                                     "-0.01",
                                                     "0.01",
                                                     "65535.989999999999995",
                                                     "99999999999999999999"};
            setProperty(*field, "value", Node("double", r_.pick(values)));
            break;
        }
        }
    }

    void classes() {
        std::vector<std::string> classes;
        for (std::size_t i = 0; i < kClassCount; ++i)
            classes.push_back(kClasses[i].name);
        for (std::size_t i = 0; i < kInsteadCount; ++i)
            classes.push_back(kInstead[i].name);
        for (const char *other : {"QSlider", "MyWidget", "", "QDialog", "QMainWindow", "qlabel"})
            classes.push_back(other);
        Node *w = r_.percent(20) ? top() : notTop();
        if (!w)
            w = top();
        if (r_.percent(10))
            w->unset("class");
        else
            w->set("class", r_.pick(classes));
    }

    // A property of the vocabulary on a widget, layout or spacer that has
    // no such property.
    void foreignProperty() {
        Node *owner = any([](const Node &n) {
            return n.name == "widget" || n.name == "layout" || n.name == "spacer";
        });
        const std::string name = r_.pick(everyProperty());
        const std::string className = owner->get("class");
        Node value = maker_.value(name, className.empty() ? "spacer" : className);
        setProperty(*owner, name, value, r_.percent(20));
    }

    // A property's value written as another type.
    void typeSwap() {
        Node *p = any([](const Node &n) {
            return (n.name == "property" || n.name == "attribute") && !n.children.empty();
        });
        if (!p)
            return;
        const std::vector<Node> values = {Node("string", "1"),
                                          Node("cstring", "1"),
                                          Node("number", "1"),
                                          Node("bool", "true"),
                                          Node("enum", "Qt::Horizontal"),
                                          Node("set", "Qt::AlignLeft"),
                                          Node("double", "1.5"),
                                          rectValue(0, 0, 10, 10),
                                          sizeValue(10, 10),
                                          policyValue(r_),
                                          fontValue(r_),
                                          paletteValue(r_, {"WindowText"}),
                                          Node("color"),
                                          Node("pixmap", "a.png"),
                                          Node("stringlist"),
                                          Node("date"),
                                          Node("url"),
                                          Node("char", "65"),
                                          Node("float", "1.5"),
                                          Node("longlong", "1")};
        p->children = {r_.pick(values)};
    }

    void enums() {
        std::vector<std::string> every;
        for (std::size_t i = 0; i < kEnumCount; ++i)
            for (const std::string &v : words(kEnums[i].values))
                every.push_back(v);
        for (const char *other : {"Horizontal", "", "Qt::RichText", "QFrame::Box|QFrame::Plain",
                                  "QTabWidget::South", "QFormLayout::WrapAllRows", "qt::plaintext"})
            every.push_back(other);
        Node *e = any([](const Node &n) { return n.name == "enum"; });
        if (!e) {
            const EnumRule &rule = kEnums[r_.below(kEnumCount)];
            Node *owner = notTop();
            if (!owner)
                return;
            setProperty(*owner, rule.property, Node("enum", r_.pick(every)));
            return;
        }
        e->text = r_.pick(every);
    }

    void alignments() {
        const std::vector<std::string> sets = {alignment(r_),
                                               "Qt::AlignLeft|",
                                               "|Qt::AlignLeft",
                                               "",
                                               "Qt::AlignLeft | Qt::AlignTop",
                                               "Qt::AlignLeft|Qt::AlignLeft",
                                               "AlignLeft",
                                               "Qt::AlignCenter|Qt::AlignJustify",
                                               "Qt::AlignHorizontal_Mask",
                                               "Qt::AlignLeft|Qt::AlignAbsolute|Qt::AlignBaseline"};
        Node *owner = r_.percent(30) ? layoutOfClass("QFormLayout") : nullptr;
        if (!owner)
            owner = any([](const Node &n) {
                return n.name == "widget" &&
                       (n.get("class") == "QLabel" || n.get("class") == "QDoubleSpinBox");
            });
        if (!owner)
            return;
        const std::string name = owner->name == "layout"
                                     ? (r_.percent(50) ? "labelAlignment" : "formAlignment")
                                     : "alignment";
        setProperty(*owner, name, Node("set", r_.pick(sets)));
    }

    void sizePolicy() {
        Node *w = notTop();
        if (!w)
            return;
        Node policy = policyValue(r_);
        switch (r_.below(5)) {
        case 0:
            policy.set("hsizetype",
                       r_.pick(std::vector<std::string>{"Fixed ", "fixed", "Ignore", ""}));
            break;
        case 1:
            policy.set("horsizetype", "Fixed");
            break;
        case 2:
            policy.add(Node("hstretch", "1"));
            break;
        case 3:
            policy.children.clear();
            break;
        default:
            policy.attributes.clear();
            break;
        }
        setProperty(*w, "sizePolicy", policy);
    }

    void fontParts() {
        Node font = fontValue(r_);
        const std::vector<std::pair<std::string, std::string>> parts = {
            {"weight", "75"},
            {"kerning", "true"},
            {"antialiasing", "false"},
            {"underline", "true"},
            {"strikeout", "true"},
            {"bold", "1"},
            {"italic", "TRUE"},
            {"bold", ""},
            {"pointsize", "10.5"},
            {"family", ""},
            {"styleStrategy", "PreferDefault"}};
        const auto &[part, text] = parts[r_.below(parts.size())];
        bool replaced = false;
        for (Node &c : font.children)
            if (c.name == part)
                c.text = text, replaced = true;
        if (!replaced)
            font.add(Node(part, text));
        setProperty(*widget(), "font", font);
    }

    void palettes() {
        Node *w = widget();
        const std::string className = w->get("class");
        std::vector<std::string> roles = paletteRoles(r_, className);
        if (roles.empty())
            roles.push_back("Text");
        Node palette = paletteValue(r_, roles);
        Node &active = palette.children[0];
        Node &role = active.children[0];
        switch (r_.below(10)) {
        case 0: // other colours for an inactive window
            role.children[0].children[0].children[0].text = "7";
            break;
        case 1:
            role.set("role", r_.pick(std::vector<std::string>{"Window", "Button", "Highlight",
                                                              "windowtext", ""}));
            break;
        case 2:
            role.children[0].set("brushstyle", "Dense4Pattern");
            break;
        case 3:
            role.children[0].children[0].set("alpha", r_.percent(50) ? "128" : "0255");
            break;
        case 4:
            role.children[0].children[0].children.pop_back();
            break;
        case 5:
            role.children[0].children[0].add(Node("alpha", "255"));
            break;
        case 6:
            palette.add(Node("normal"));
            break;
        case 7:
            active.add(Node("brush"));
            break;
        case 8:
            role.children[0].children[0].children[2].text = str(around(0, 255));
            break;
        default: // whatever the role reaches
            palette =
                paletteValue(r_, {r_.pick(std::vector<std::string>{"WindowText", "Text", "Base"})});
            break;
        }
        setProperty(*w, "palette", palette);
    }

    void sheets() {
        std::vector<std::string> sheets = {"QFrame { color: red; }",
                                           "QWidget { font-size: 9pt; }",
                                           "* { color: red; }",
                                           "* { font-size: 9pt; }",
                                           "/* note */ color: red;",
                                           "color: red",
                                           "QLabel { color: red; ",
                                           "QLabel { { color: red; } }",
                                           "QLabel color: red; }",
                                           "QLabel:hover { color: red; }",
                                           "QLabel > QLabel { color: red; }",
                                           "QLabel#a.b { color: red; }",
                                           "#name { color: blue; }",
                                           "QGroupBox { color: red; }",
                                           "QPushButton { background-color: red; }",
                                           "QComboBox { color: red; }",
                                           "color: #12; ",
                                           "color: #1234567;",
                                           "color: rgb(1, 2);",
                                           "color: rgb(256, 0, 0);",
                                           "color: rgba(1, 2, 3, 4);",
                                           "color: hsl(0, 0, 0);",
                                           "font-size: 144pt;",
                                           "font-size: 145pt;",
                                           "font-size: 192px;",
                                           "font-size: 193px;",
                                           "font-size: 0pt;",
                                           "font-size: 10em;",
                                           "font-size: 10.5pt;",
                                           "font-weight: 950;",
                                           "font-weight: 450;",
                                           "font-weight: 900;",
                                           "font-weight: lighter;",
                                           "font-family: Arial;",
                                           "border: 1px solid red;",
                                           "color: red; color: blue;",
                                           ";;",
                                           "",
                                           " ",
                                           "QLabel {}",
                                           "QLabel, { color: red; }",
                                           "QDoubleSpinBox#x { background-color: navy; }",
                                           "color : RED ;",
                                           "QLABEL { color: red; }",
                                           "qlabel { color: red; }",
                                           "QLabel{color:red}QLabel{color:blue}",
                                           "color: red;\n} QLabel {",
                                           "color: \"red\";"};
        Node *w = widget();
        sheets.push_back(sheetFor(r_, w->get("class"), w->get("name"), w == top()));
        setProperty(*w, "styleSheet", stringValue(r_, r_.pick(sheets)));
    }

    void layoutShape() {
        Node *l = layout();
        if (!l)
            return;
        const std::string className = l->get("class");
        switch (r_.below(14)) {
        case 0:
            l->set("class",
                   r_.pick(std::vector<std::string>{"QStackedLayout", "QBoxLayout", "",
                                                    "QGridLayout", "QFormLayout", "QVBoxLayout"}));
            break;
        case 1:
            setProperty(
                *l,
                r_.pick(std::vector<std::string>{"sizeConstraint", "margin", "layoutDirection"}),
                numberValue(1));
            break;
        case 2:
            l->set(r_.pick(words(kGridAttributes)), "1,0");
            break;
        case 3:
            l->set("stretch", r_.pick(std::vector<std::string>{"1,", ",", "1,,1", "-1", "1;2"}));
            break;
        case 4: { // an item without its place, or at another
            Node *item = any([](const Node &n) { return n.name == "item" && n.has("row"); });
            if (!item)
                return;
            if (r_.percent(50))
                item->unset(r_.percent(50) ? "row" : "column");
            else
                item->set("alignment", "Qt::AlignLeft");
            break;
        }
        case 5: { // two items in one cell
            Node *item = any([](const Node &n) { return n.name == "item" && n.has("row"); });
            if (!item)
                return;
            Node copy = *item;
            copy.children = {label("sameCell")};
            Node *owner = parentOf(item);
            owner->add(copy);
            break;
        }
        case 6: { // across a form's row from its second column
            Node item("item");
            item.set("row", "0").set("column", "1").set("colspan", "2");
            addLabelIn("QFormLayout", "spanForm", item);
            break;
        }
        case 7: { // an item holding nothing, or two things, or something else
            Node item("item");
            const std::size_t shape = r_.below(3);
            if (shape == 1) {
                item.add(label("twinA"));
                item.add(label("twinB"));
            } else if (shape == 2) {
                item.add(Node("widgetx"));
            }
            if (className == "QGridLayout" || className == "QFormLayout")
                item.set("row", "60").set("column", "0");
            l->add(item);
            break;
        }
        case 8: // a widget straight in a layout
            l->add(label("looseLabel"));
            break;
        case 9: { // a second layout, or a layout in what holds none
            Node *w = r_.percent(50) ? top() : notTop();
            if (!w)
                return;
            Node extra("layout");
            extra.set("class", "QVBoxLayout").set("name", "extraLayout");
            w->add(extra);
            break;
        }
        case 10: { // a spacer that says more
            Node *s = any([](const Node &n) { return n.name == "spacer"; });
            if (!s)
                return;
            if (r_.percent(50))
                setProperty(*s, r_.pick(std::vector<std::string>{"geometry", "text", "enabled"}),
                            numberValue(1));
            else
                s->add(Node("widget"));
            break;
        }
        case 11: { // a widget placed by hand beside a layout
            Node *holder =
                any([](const Node &n) { return n.name == "widget" && n.holds("layout"); });
            if (!holder)
                return;
            Node w = label("besideLayout");
            w.children.insert(w.children.begin(),
                              FormMaker::property("geometry", rectValue(0, 0, 10, 10)));
            holder->add(w);
            break;
        }
        case 12: { // a widget placed by hand without a place
            Node w = label("nowhere");
            Node &t = *top();
            t.children.erase(std::remove_if(t.children.begin(), t.children.end(),
                                            [](const Node &c) { return c.name == "layout"; }),
                             t.children.end());
            t.add(w);
            break;
        }
        default: // a layout in a layout, holding nothing
            addItem(*l, [] {
                Node empty("layout");
                empty.set("class", "QHBoxLayout").set("name", "emptyLayout");
                return empty;
            }());
            break;
        }
    }

    void tabWidget() {
        Node made("widget");
        made.set("class", "QTabWidget").set("name", "madeTabs");
        Node madePage("widget");
        madePage.set("class", "QWidget").set("name", "madePage");
        made.add(madePage);
        Node *tabs = ofClassOr(made);
        std::vector<Node *> pages;
        for (Node &c : tabs->children)
            if (c.name == "widget")
                pages.push_back(&c);
        Node *page = pages.empty() ? nullptr : pages[r_.below(pages.size())];
        switch (r_.below(8)) {
        case 0:
            tabs->children.erase(std::remove_if(tabs->children.begin(), tabs->children.end(),
                                                [](const Node &c) { return c.name == "widget"; }),
                                 tabs->children.end());
            break;
        case 1:
            if (page)
                page->set("class",
                          r_.pick(std::vector<std::string>{"QFrame", "QGroupBox", "QLabel"}));
            break;
        case 2:
            if (page) {
                Node icon("attribute");
                icon.set("name", r_.percent(50) ? "icon" : "toolTip");
                icon.add(Node("string", "x"));
                page->add(icon);
            }
            break;
        case 3:
            if (page) {
                const std::string name = r_.pick(
                    std::vector<std::string>{"geometry", "toolTip", "enabled", "styleSheet"});
                setProperty(*page, name,
                            r_.percent(50) ? rectValue(0, 0, 10, 10) : Node("bool", "false"));
            }
            break;
        case 4:
            setProperty(*tabs, "currentIndex",
                        numberValue(r_.between(-1, static_cast<long long>(pages.size()))));
            break;
        case 5:
            setProperty(*tabs, "tabPosition",
                        Node("enum", r_.percent(50) ? "QTabWidget::South" : "QTabWidget::North"));
            break;
        case 6: { // a page's title on a widget that is no page
            Node *w = notTop();
            if (!w || w == tabs)
                return;
            Node title("attribute");
            title.set("name", "title");
            title.add(Node("string", "Page"));
            w->add(title);
            break;
        }
        default: {
            Node l("layout");
            l.set("class", "QVBoxLayout").set("name", "tabsLayout");
            tabs->add(l);
            break;
        }
        }
    }

    void duplicates() {
        const std::vector<std::string> names = widgetNames();
        switch (r_.below(4)) {
        case 0:
            notTopOrTop()->set("name", r_.pick(names));
            break;
        case 1: {
            Node *p = propertyNamed(PANEL_PROPERTY_CONTROL_ID);
            Node *w = controlWidget();
            if (!p || !w)
                return;
            setProperty(*w, PANEL_PROPERTY_CONTROL_ID, p->children.front(), true);
            break;
        }
        case 2: {
            Node *p = any([](const Node &n) { return n.name == "property"; });
            if (!p)
                return;
            Node copy = *p;
            Node *owner = parentOf(p);
            owner->add(copy);
            break;
        }
        default: {
            Node *l = ofClass("QLabel");
            if (!l)
                return;
            setProperty(*l, "buddy", Node("cstring", r_.percent(50) ? "nosuchWidget" : ""));
            break;
        }
        }
    }

    Node *notTopOrTop() {
        Node *w = notTop();
        return w ? w : top();
    }

    void labels() {
        Node *l = ofClassOr(label("addedLabel"));
        const std::vector<std::string> texts = {"<b>bold</b>",
                                                "&lt;b&gt;",
                                                "<!doctype html>",
                                                "a<br>b",
                                                "x <y",
                                                "<3",
                                                "</",
                                                "line\n<b>second</b>",
                                                "  <i>x</i>",
                                                "<?xml version=\"1.0\"?><b>x</b>",
                                                "a & b",
                                                "<html><body>x</body></html>",
                                                "<a",
                                                "&lt;"};
        switch (r_.below(3)) {
        case 0:
            setProperty(*l, "text", Node("string", r_.pick(texts)));
            if (r_.percent(40))
                setProperty(*l, "textFormat",
                            Node("enum", r_.pick(words(enumRule("textFormat")->values))));
            break;
        case 1:
            setProperty(*l, "wordWrap", Node("bool", r_.percent(50) ? "true" : "false"));
            break;
        default:
            setProperty(*l, "textFormat",
                        Node("enum", r_.percent(50) ? "Qt::RichText" : "Qt::MarkdownText"));
            break;
        }
    }

    void fieldValue() {
        Node made("widget");
        made.set("class", "QDoubleSpinBox").set("name", "madeField");
        Node *field = ofClassOr(made);
        const std::vector<std::string> values = {"12.500000000000000",
                                                 "99.989999999999995",
                                                 "12.345",
                                                 "1e3",
                                                 "-1",
                                                 ",5",
                                                 "12,5",
                                                 "",
                                                 " 12.5",
                                                 "12.5 ",
                                                 "+12.5",
                                                 "0x10",
                                                 "inf",
                                                 "nan",
                                                 "12.",
                                                 ".5",
                                                 "1.999999",
                                                 "12.340000000000001",
                                                 "12.3400001"};
        const std::vector<std::string> names = {"value",   "value",      "minimum",
                                                "maximum", "singleStep", "decimals"};
        const std::string name = r_.pick(names);
        const std::string type =
            r_.pick(std::vector<std::string>{"double", "number", "string", "float"});
        setProperty(*field, name, Node(type, r_.pick(values)));
    }

    void rootElement() {
        switch (r_.below(6)) {
        case 0:
            doc_.ui.set("version",
                        r_.pick(std::vector<std::string>{"3.3", "4", "+4", " 4.0", "4294967300", "",
                                                         "x", "10.0", "2147483648.0", "04.0"}));
            break;
        case 1:
            doc_.ui.set("language",
                        r_.pick(std::vector<std::string>{"c++", "C++", "jambi", "python", ""}));
            break;
        case 2:
            doc_.ui.set(
                r_.pick(std::vector<std::string>{"displayname", "idbasedtr", "connectslotsbyname",
                                                 "stdsetdef", "stdSetDef", "author"}),
                "1");
            break;
        case 3:
            doc_.ui.name = r_.pick(std::vector<std::string>{"form", "UI", "Ui"});
            break;
        case 4:
            doc_.ui.unset("version");
            break;
        default: {
            Node *c = doc_.ui.child("class");
            if (c)
                c->text = r_.percent(50) ? "" : "Other";
            break;
        }
        }
    }

    void otherElements() {
        switch (r_.below(4)) {
        case 0: {
            const std::vector<std::string> names = {"customwidgets", "designerdata",   "slots",
                                                    "buttongroups",  "exportmacro",    "author",
                                                    "comment",       "pixmapfunction", "widget",
                                                    "includes",      "layoutdefault"};
            Node extra(r_.pick(names));
            if (r_.percent(50))
                extra.add(Node("string", "x"));
            doc_.ui.add(extra);
            break;
        }
        case 1: {
            Node filled(r_.percent(50) ? "resources" : "connections");
            filled.add(r_.percent(50) ? Node("include") : Node("connection"));
            for (std::size_t i = 0; i < doc_.ui.children.size(); ++i)
                if (doc_.ui.children[i].name == filled.name)
                    doc_.ui.children.erase(doc_.ui.children.begin() + long(i--));
            doc_.ui.add(filled);
            break;
        }
        case 2: {
            const std::vector<std::string> names = {"addaction",   "action",  "row",      "column",
                                                    "actiongroup", "zorders", "attribute"};
            Node extra(r_.pick(names));
            extra.set("name", "x");
            widget()->add(extra);
            break;
        }
        default: // no widget at all
            for (std::size_t i = 0; i < doc_.ui.children.size(); ++i)
                if (doc_.ui.children[i].name == "widget")
                    doc_.ui.children.erase(doc_.ui.children.begin() + long(i--));
            break;
        }
    }

    void removal() {
        switch (r_.below(4)) {
        case 0: {
            Node *t = top();
            for (std::size_t i = 0; i < t->children.size(); ++i)
                if (t->children[i].get("name") == PANEL_PROPERTY_PANEL_ID)
                    t->children.erase(t->children.begin() + long(i--));
            break;
        }
        case 1: {
            Node *w = widget();
            w->unset("name");
            break;
        }
        case 2: {
            Node *p = any([](const Node &n) { return n.name == "property"; });
            if (p)
                p->children.clear();
            break;
        }
        default: {
            Node *n = any([](const Node &c) { return c.name == "rect" || c.name == "size"; });
            if (n && !n->children.empty())
                n->children.erase(n->children.begin() + long(r_.below(n->children.size())));
            break;
        }
        }
    }

    void unknownAttributes() {
        Node *n = any([](const Node &c) { return !c.name.empty(); });
        const std::vector<std::string> keys = {"foo",     "stdset", "native", "notr", "alignment",
                                               "comment", "class",  "name",   "row",  "id"};
        const std::string key = r_.pick(keys);
        n->set(key, r_.percent(50) ? "1" : "true");
    }

    void oddNames() {
        Node *w = notTopOrTop();
        const std::vector<std::string> names = {"필드", "a.b-c",          "_x",    "",    "1abc",
                                                "a b",  "x\xE2\x80\x8By", "Ωmega", "a&b", "a\"b"};
        w->set("name", r_.pick(names));
        if (r_.percent(30)) {
            Node *l = ofClass("QLabel");
            if (l)
                setProperty(*l, "text", Node("string", "𝄞 emoji 😀"));
        }
    }

    // Colours the panel cannot show alike: a palette and a sheet in one
    // form, or a text colour on a control the file disables.
    void colourClash() {
        Node *w = any([](const Node &n) {
            return n.name == "widget" &&
                   (n.get("class") == "QLabel" || n.get("class") == "QDoubleSpinBox");
        });
        if (!w)
            return;
        switch (r_.below(3)) {
        case 0:
            setProperty(*w, "palette", paletteValue(r_, paletteRoles(r_, w->get("class"))));
            setProperty(*notTopOrTop(), "styleSheet", Node("string", "font-size: 9pt;"));
            break;
        case 1:
            setProperty(*w, "styleSheet", Node("string", "color: red;"));
            setProperty(*(r_.percent(50) ? w : top()), "enabled", Node("bool", "false"));
            break;
        default:
            setProperty(*w, "palette", paletteValue(r_, {"WindowText", "Text"}));
            setProperty(*w, "enabled", Node("bool", "false"));
            break;
        }
    }

    Random &r_;
    Doc &doc_;
    FormMaker maker_;
};

// ---------------------------------------------------------------------------
// Changes to the bytes themselves.

// Where each line starts, inside the root (past the declaration).
std::vector<std::size_t> lineStarts(const std::string &bytes) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
        if (bytes[i] == '\n' && bytes.compare(i + 1, 3, "<ui") != 0 && i > 40)
            starts.push_back(i + 1);
    return starts;
}

// Somewhere inside a string value's text.
std::size_t inText(Random &r, const std::string &bytes) {
    std::vector<std::size_t> at;
    for (std::size_t i = bytes.find("<string>"); i != std::string::npos;
         i = bytes.find("<string>", i + 1))
        at.push_back(i + 8);
    return at.empty() ? bytes.size() / 2 : at[r.below(at.size())];
}

void mutateBytes(Random &r, std::string *bytes) {
    std::string &b = *bytes;
    const std::vector<std::size_t> lines = lineStarts(b);
    const std::size_t line = lines.empty() ? b.size() : lines[r.below(lines.size())];
    switch (r.below(12)) {
    case 0: { // line ends of other systems
        const std::string end = r.percent(60) ? "\r\n" : "\r";
        std::string out;
        for (const char c : b)
            out += c == '\n' ? end : std::string(1, c);
        b = out;
        break;
    }
    case 1: {
        const std::vector<std::string> starts = {"\xEF\xBB\xBF",
                                                 "\xFF\xFE",
                                                 "\xFE\xFF",
                                                 " ",
                                                 "\n",
                                                 "<!-- made -->\n",
                                                 "\xEF\xBB\xBF\xEF\xBB\xBF"};
        b = r.pick(starts) + b;
        break;
    }
    case 2:
        b.resize(r.below(b.size()));
        break;
    case 3: {
        const std::vector<std::string> after = {"<ui/>", "text",  "<!-- end -->", "<?pi x?>",
                                                "]]>",   "&amp;", "\n\n",         "<"};
        b += r.pick(after) + "\n";
        break;
    }
    case 4: {
        const std::vector<std::string> inserted = {
            "<!-- a comment -->", "<?designer note?>", "<![CDATA[ data ]]>",
            "<!-- -- -->",        "<!---->",           "<?xml version=\"1.0\"?>",
            "<!ENTITY e \"x\">",  "<![CDATA[]]>"};
        b.insert(line, r.pick(inserted) + "\n");
        break;
    }
    case 5: {
        const std::vector<std::string> references = {
            "&#65;",          "&#x41;",   "&#0;",  "&#xD800;", "&#x110000;",
            "&#1114111;",     "&nosuch;", "&#9;",  "&#xFFFE;", "&#x1F600;",
            "&#4294967361;",  "&#x;",     "&#65",  "&quot;",   "&apos;",
            "&#x0000000041;", "&#31;",    "&#xA;", "&#13;"};
        const std::size_t at = inText(r, b);
        b.insert(at, r.pick(references));
        break;
    }
    case 6: {
        const std::string doctype =
            r.percent(50) ? "<!DOCTYPE ui>" : "<!DOCTYPE ui [ <!ENTITY e \"x\"> ]>";
        if (r.percent(50))
            b.insert(line, doctype + "\n");
        else
            b.insert(b.find('\n') + 1, doctype + "\n");
        break;
    }
    case 7: {
        const std::vector<std::string> raw = {
            "\xFF", "\xC0\x80", "\xED\xA0\x80",    "\xF5\x80\x80\x80", "\x01",
            "\x0C", "\x7F",     "\xEF\xBF\xBE",    "\xF4\x90\x80\x80", "\xE0\x80\xAF",
            "\xC3", "\xC2\xA0", "\xF0\x9F\x98\x80"};
        const std::size_t at = inText(r, b);
        b.insert(at, r.pick(raw));
        break;
    }
    case 8: { // broken markup
        const std::size_t tag = b.find(" name=\"", line);
        if (tag == std::string::npos)
            return;
        switch (r.below(5)) {
        case 0:
            b.insert(tag, " name=\"twice\"");
            break;
        case 1:
            b.insert(tag, " name=bare");
            break;
        case 2:
            b.insert(tag + 7, "a<b");
            break;
        case 3: {
            const std::size_t close = b.find("</", line);
            if (close != std::string::npos)
                b.insert(close + 2, "x");
            break;
        }
        default: {
            const std::size_t gt = b.find('>', tag);
            if (gt != std::string::npos)
                b.erase(gt, 1);
            break;
        }
        }
        break;
    }
    case 9:
        b = r.percent(50) ? std::string() : std::string(" \n\t\r\n");
        break;
    case 10: { // elements nested around the deepest any reader is let read
        const long long depth = static_cast<long long>(kXmlMaxDepth) - 3 + r.between(-1, 2);
        std::string open, close;
        for (long long i = 0; i < depth; ++i) {
            open += "<a>";
            close += "</a>";
        }
        const std::size_t at = b.find("<class>");
        if (at != std::string::npos)
            b.insert(at, open + close + "\n");
        break;
    }
    default: { // a bare ampersand or '<' in text
        const std::size_t at = inText(r, b);
        b.insert(at, r.percent(50) ? "&" : "<");
        break;
    }
    }
}

} // namespace

std::string GeneratedPanel(std::uint64_t seed, std::uint32_t index) {
    Random r(seed * 0x100000001B3ull ^ (std::uint64_t(index) + 1) * 0x9E3779B97F4A7C15ull);
    Doc doc;
    doc.ui = FormMaker(r).ui();
    // Mostly one or two changes, so that most files are refused for one
    // thing deep inside; some none, so that some load.
    const std::size_t pick = r.below(100);
    const int changes = pick < 15 ? 0 : pick < 70 ? 1 : 2;
    std::vector<bool> inBytes;
    Mutator mutator(r, doc);
    for (int i = 0; i < changes; ++i) {
        const bool bytes = r.percent(15);
        inBytes.push_back(bytes);
        if (!bytes)
            mutator.mutate();
    }
    std::string out = doc.bytes();
    for (const bool bytes : inBytes)
        if (bytes)
            mutateBytes(r, &out);
    return out;
}

std::string GeneratedPanelName(std::uint64_t seed, std::uint32_t index) {
    std::string number = std::to_string(index);
    while (number.size() < 4)
        number = "0" + number;
    return std::to_string(seed) + "-" + number + ".ui";
}

std::uint64_t GeneratedDigest(std::uint64_t digest, const std::string &bytes) {
    for (const char c : bytes) {
        digest ^= static_cast<unsigned char>(c);
        digest *= 0x100000001B3ull;
    }
    return digest;
}

} // namespace test
