/*
 * Builds the biggest form the panel's limits admit, out of the shipped one. Reader parses the
 * shipped XML into a tree of Node; build copies that tree, stretches its names, texts and
 * properties, adds a tab widget of pages until the widget bound is met exactly, and writes it out
 * as XML. LargestPanel calls build repeatedly with different numbers of combo box items to find
 * the combination that comes closest to the file's byte bound without passing it. Filler keeps the
 * widget count, tab order and IDs for one build, so each build needs its own.
 */
#include "largest_panel.h"

#include "platform/panel/read.h"
#include "platform/panel/vocabulary.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace bench {

namespace {

namespace Limit = PanelLimits;

// The file's own bound; the bench's file lands on it to the byte.
const std::size_t kFileBytes = kPanelFileMax;
// The style sheet has a bound of its own, four times that of an ordinary text.
const std::size_t kSheetBytes = 4 * Limit::kText;
const std::size_t kFamilyBytes = Limit::kFontFamily;

// --- a form as elements -------------------------------------------------------

struct Node {
    std::string name;
    // Kept in file order, which write() reproduces; there are few enough for a linear search.
    std::vector<std::pair<std::string, std::string>> attributes;
    // Held decoded; write() escapes it again.
    std::string text;
    std::vector<Node> children;

    // The pointer leads into the attribute list and goes stale when an attribute is added, and its
    // string changes when set() overwrites the value. Null means there is no such attribute.
    const std::string *attribute(const std::string &key) const {
        for (const auto &[k, v] : attributes)
            if (k == key)
                return &v;
        return nullptr;
    }
    // Replaces an existing value in place, so a key set here never appears twice, which XML would
    // not allow.
    void set(const std::string &key, const std::string &value) {
        for (auto &[k, v] : attributes)
            if (k == key) {
                v = value;
                return;
            }
        attributes.emplace_back(key, value);
    }
    // The returned reference holds only until the next child is added, since the vector may then
    // move its elements.
    Node &add(Node child) {
        children.push_back(std::move(child));
        return children.back();
    }
};

Node element(const std::string &name, const std::string &text = std::string()) {
    Node n;
    n.name = name;
    n.text = text;
    return n;
}

// Enough of XML for the shipped panel, which Designer wrote: elements,
// attributes in double quotes, text and the predefined entities. Anything
// else there means the shipped panel is no longer what this fills.
class Reader {
  public:
    // Keeps a reference to the bytes, so the string must outlive the reader. The methods share the
    // cursor at_ and each goes on where the last one stopped.
    explicit Reader(const std::string &bytes) : s_(bytes) {}

    // Accepts an optional declaration, one root element and white space around them. On false,
    // root may be partly filled.
    bool document(Node *root, std::string *why) {
        skipSpace();
        if (s_.compare(at_, 5, "<?xml") == 0) {
            at_ = s_.find("?>", at_);
            if (at_ == std::string::npos)
                return fail(why, "an unended declaration");
            at_ += 2;
        }
        skipSpace();
        if (!node(root, why))
            return false;
        skipSpace();
        // Success needs the cursor at the very end; otherwise fail() supplies both the message and
        // the false.
        return at_ == s_.size() || fail(why, "more after the root");
    }

  private:
    // Returns false whatever happens, so callers can report and leave in one statement.
    bool fail(std::string *why, const std::string &what) {
        *why = "the shipped panel: " + what + " at byte " + std::to_string(at_);
        return false;
    }
    void skipSpace() {
        while (at_ < s_.size() &&
               (s_[at_] == ' ' || s_[at_] == '\n' || s_[at_] == '\t' || s_[at_] == '\r'))
            ++at_;
    }
    // Reads up to a delimiter and leaves the cursor on it, so the caller decides whether that
    // delimiter is allowed there.
    std::string name() {
        const std::size_t from = at_;
        while (at_ < s_.size() && s_[at_] != ' ' && s_[at_] != '>' && s_[at_] != '/' &&
               s_[at_] != '=' && s_[at_] != '\n')
            ++at_;
        return s_.substr(from, at_ - from);
    }
    // Appends the characters from from up to, but not including, to, turning "a &lt; b" into "a <
    // b". The cursor moves only on failure, so that the message names the byte of the offending
    // reference.
    bool decoded(std::size_t from, std::size_t to, std::string *out, std::string *why) {
        static const std::pair<const char *, char> entities[] = {
            {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        for (std::size_t i = from; i < to;) {
            if (s_[i] != '&') {
                *out += s_[i++];
                continue;
            }
            bool known = false;
            for (const auto &[entity, c] : entities)
                if (s_.compare(i, std::char_traits<char>::length(entity), entity) == 0) {
                    *out += c;
                    i += std::char_traits<char>::length(entity);
                    known = true;
                    break;
                }
            // Numeric references such as &#10; end up here as well.
            if (!known) {
                at_ = i;
                return fail(why, "a reference other than the predefined ones");
            }
        }
        return true;
    }
    // Recursive descent: on entry the cursor is on the element's '<', and on success just past its
    // end tag or "/>".
    bool node(Node *n, std::string *why) {
        // Comments and CDATA sections begin with "<!" and processing instructions with "<?"; both
        // are refused rather than skipped.
        if (at_ >= s_.size() || s_[at_] != '<' || s_.compare(at_, 2, "<!") == 0 ||
            s_.compare(at_, 2, "<?") == 0)
            return fail(why, "no element");
        ++at_;
        n->name = name();
        for (;;) {
            skipSpace();
            // An empty element ends here, with neither text nor children.
            if (s_.compare(at_, 2, "/>") == 0) {
                at_ += 2;
                return true;
            }
            if (at_ < s_.size() && s_[at_] == '>') {
                ++at_;
                break;
            }
            const std::string key = name();
            if (s_.compare(at_, 2, "=\"") != 0)
                return fail(why, "an attribute not in double quotes");
            at_ += 2;
            // A quote inside a value is written as an entity, so the next plain quote is its end.
            const std::size_t end = s_.find('"', at_);
            if (end == std::string::npos)
                return fail(why, "an unended attribute");
            std::string value;
            if (!decoded(at_, end, &value, why))
                return false;
            n->attributes.emplace_back(key, value);
            at_ = end + 1;
        }
        // Each turn takes the text up to the next '<' and then either the end tag or one child.
        // Text around several children gathers in the one string, without its place among them.
        for (;;) {
            const std::size_t next = s_.find('<', at_);
            if (next == std::string::npos)
                return fail(why, "an unended element");
            if (!decoded(at_, next, &n->text, why))
                return false;
            at_ = next;
            if (s_.compare(at_, 2, "</") == 0) {
                at_ += 2;
                // The name has to be read before the cursor is checked for '>', as name() moves
                // the cursor there.
                if (name() != n->name || at_ >= s_.size() || s_[at_] != '>')
                    return fail(why, "a mismatched end tag");
                ++at_;
                // Between elements, white space is the layout of the file.
                if (!n->children.empty() &&
                    n->text.find_first_not_of(" \t\r\n") == std::string::npos)
                    n->text.clear();
                return true;
            }
            // The cursor is still on the child's '<', just as node() expects.
            Node child;
            if (!node(&child, why))
                return false;
            n->children.push_back(std::move(child));
        }
    }

    const std::string &s_;
    // The next byte to be read.
    std::size_t at_ = 0;
};

// Quotes are escaped only in attributes, where a bare one would end the value; in element text
// they may stand as they are.
std::string escaped(const std::string &text, bool attribute) {
    std::string out;
    out.reserve(text.size());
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

// As Designer writes a form: one space a level, a value on its own line.
void write(const Node &n, int depth, std::string *out) {
    // Three shapes follow: an empty element, an element with text on one line, and one whose
    // children stand a level deeper. Indentation counts towards the file's bound like any other
    // byte.
    out->append(std::size_t(depth), ' ');
    *out += '<' + n.name;
    for (const auto &[key, value] : n.attributes)
        *out += ' ' + key + "=\"" + escaped(value, true) + '"';
    if (n.children.empty() && n.text.empty()) {
        *out += "/>\n";
        return;
    }
    // No line break is put around the text, since it would become part of the value.
    if (n.children.empty()) {
        *out += '>' + escaped(n.text, false) + "</" + n.name + ">\n";
        return;
    }
    *out += ">\n";
    // Only the children are written here; text held beside them does not appear in the output.
    for (const Node &child : n.children)
        write(child, depth + 1, out);
    out->append(std::size_t(depth), ' ');
    *out += "</" + n.name + ">\n";
}

// --- what fills a bound -------------------------------------------------------

// Exactly `bytes` of text after `head`, in lines of about `line` bytes
// where `line` is not 0, so that a label or a button is tall rather than a
// hundred thousand pixels wide. No '<' or '&' of its own: a label takes
// neither as rich text nor as a mnemonic. Plain ASCII: wine's XmlLite
// garbles a multibyte character that falls across the 4 KiB it reads at a
// time, which would make the same file longer than the bound under wine.
std::string filled(const std::string &head, std::size_t bytes, std::size_t line,
                   std::uint32_t seed) {
    static const char *const words[] = {"station", "value", "frame",    "port",  "commit",
                                        "line",    "panel", "operator", "field", "send"};
    // Ten words. The index below advances by 7 each time, and as 7 and 10 share no factor all ten
    // appear before one repeats: seed 0 begins with station, operator, commit.
    const std::size_t count = sizeof words / sizeof words[0];
    // A head longer than the bound is cut, so the length is right even then; with 1 byte, "12. "
    // becomes "1".
    std::string out = head.substr(0, bytes);
    std::size_t lineStart = 0;
    for (std::uint32_t i = seed; out.size() < bytes; ++i) {
        const std::string word = words[(i * 7u + seed) % count];
        const bool breaks = line && out.size() - lineStart + word.size() + 1 > line;
        const std::string next = (out.empty() ? "" : breaks ? "\n" : " ") + word;
        // A word is added whole or not at all; the dots after the loop make up the rest.
        if (out.size() + next.size() > bytes)
            break;
        // The next line begins after the newline that is about to be added, hence the 1.
        if (breaks)
            lineStart = out.size() + 1;
        out += next;
    }
    // Brings the length to exactly the bound, which the byte arithmetic in LargestPanel depends
    // on.
    out.append(bytes - out.size(), '.');
    return out;
}

// A name of exactly `bytes`, as a C++ identifier, that begins with `base`.
std::string longName(const std::string &base, std::size_t bytes = Limit::kText) {
    // No underscore among these, so the last underscore of a name marks the end of its base.
    // Different bases therefore give different names as long as the base and its underscore fit in
    // the bound.
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string out = base + "_";
    // A step of 5 through 36 characters visits all of them before repeating; sizeof counts the
    // terminating zero, hence the - 1.
    for (std::size_t i = 0; out.size() < bytes; ++i)
        out += letters[(i * 5 + base.size()) % (sizeof letters - 1)];
    return out.substr(0, bytes);
}

// A comma-separated list as the stretch attributes take it: count 3 and value 5 give "5,5,5".
std::string numbers(int count, int value) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += (i ? "," : "") + std::to_string(value);
    return out;
}

// With standard false the property is marked stdset="0", as Designer does for dynamic properties
// and for a spacer's sizeHint.
Node property(const std::string &name, Node value, bool standard = true) {
    Node p = element("property");
    p.set("name", name);
    if (!standard)
        p.set("stdset", "0");
    p.add(std::move(value));
    return p;
}

Node text(const std::string &value) {
    return element("string", value);
}

Node number(long long value) {
    return element("number", std::to_string(value));
}

Node size(const char *type, int width, int height) {
    Node s = element(type);
    s.add(element("width", std::to_string(width)));
    s.add(element("height", std::to_string(height)));
    return s;
}

Node rect(int x, int y, int width, int height) {
    Node r = element("rect");
    r.add(element("x", std::to_string(x)));
    r.add(element("y", std::to_string(y)));
    r.add(element("width", std::to_string(width)));
    r.add(element("height", std::to_string(height)));
    return r;
}

Node font() {
    Node f = element("font");
    f.add(element("family", filled("Kelvadro Panel Sans", kFamilyBytes, 0, 3)));
    f.add(element("pointsize", std::to_string(Limit::kPointSize)));
    f.add(element("bold", "true"));
    f.add(element("italic", "true"));
    f.add(element("underline", "false"));
    f.add(element("strikeout", "false"));
    return f;
}

// The element is spelled sizepolicy in lower case, unlike the property sizePolicy that holds it.
Node sizePolicy(const char *horizontal, const char *vertical) {
    Node s = element("sizepolicy");
    s.set("hsizetype", horizontal);
    s.set("vsizetype", vertical);
    s.add(element("horstretch", std::to_string(Limit::kStretch)));
    s.add(element("verstretch", std::to_string(Limit::kStretch)));
    return s;
}

// A style sheet of exactly the bound: colours only where the panel shows
// them (labels and fields), sizes and weights for all, and rules naming
// labels one by one until it is full.
std::string styleSheet(const std::vector<std::string> &labels) {
    std::string sheet = "QLabel, QDoubleSpinBox { color: #1f2a44; background-color: "
                        "rgb(250, 248, 240); font-size: 144pt; font-weight: 900 }\n"
                        "QPushButton, QComboBox, QGroupBox { font-size: 144pt; "
                        "font-weight: bold }\n"
                        "* { font-weight: 800 }\n";
    // Left open on purpose: the padding goes inside this rule and the closing brace comes last.
    const std::string last = "QDoubleSpinBox { color: navy; font-weight: 700 ";
    // Goes round the labels again if there is room, with the colour alternating. Without labels
    // the loop must not start, as the remainder by zero would be undefined.
    for (std::size_t i = 0; !labels.empty(); ++i) {
        const std::string rule = "QLabel#" + labels[i % labels.size()] + " { color: #" +
                                 (i % 2 ? "800000" : "004060") + "; font-size: 120pt }\n";
        // The 1 is for the closing brace. Label names passed by build() are already kText bytes
        // long, so a rule is longer than kText and at most three of them fit in the four times
        // kText.
        if (sheet.size() + rule.size() + last.size() + 1 > kSheetBytes)
            break;
        sheet += rule;
    }
    sheet += last;
    // Pads to one byte short of the bound, and the brace completes it. The fixed rules must be
    // shorter than the bound, or this unsigned subtraction would wrap round.
    sheet.append(kSheetBytes - 1 - sheet.size(), ' ');
    return sheet + "}";
}

// --- the form ------------------------------------------------------------------

class Filler {
  public:
    // The sheet is made once and repeated in every widget that passes through common().
    explicit Filler(std::vector<std::string> sheetLabels) : sheet_(styleSheet(sheetLabels)) {}

    // Widgets, pages and spacers so far; build() compares it with the bound. Layouts are not
    // counted.
    int counted() const { return counted_; }
    // Names in the order the widgets were counted, which becomes the tab order. Spacers are
    // absent, as they cannot take the focus.
    const std::vector<std::string> &stops() const { return stops_; }

    // What every widget but a page may carry, each at its bound.
    void common(Node &w, std::uint32_t seed) {
        set(w, property("toolTip", text(filled("Tip: ", Limit::kText, 0, seed))));
        set(w, property("accessibleName", text(filled("Name: ", Limit::kText, 0, seed + 1))));
        set(w, property("accessibleDescription",
                        text(filled("Description: ", Limit::kText, 0, seed + 2))));
        set(w, property("enabled", element("bool", "true")));
        set(w, property("font", font()));
        set(w, property("maximumSize", size("size", Limit::kPixels, Limit::kPixels)));
        set(w, property("minimumSize", size("size", 0, 0)));
        // A policy from the shipped file is kept, unlike the other properties here, which are
        // overwritten.
        if (!has(w, "sizePolicy"))
            set(w, property("sizePolicy", sizePolicy("Preferred", "Preferred")));
        set(w, property("styleSheet", text(sheet_)));
    }

    // A widget the file did not have: its name and what its class takes.
    Node widget(const std::string &className, const std::string &base) {
        Node w = element("widget");
        w.set("class", className);
        w.set("name", longName(base));
        // A new number for each widget made, so the texts of neighbours begin at different words.
        const std::uint32_t seed = std::uint32_t(++made_);
        // Runs before classProperties, which may add to or override what is set here.
        common(w, seed);
        classProperties(w, seed);
        ++counted_;
        stops_.push_back(*w.attribute("name"));
        return w;
    }

    // A tab widget's page: a plain widget with its title, font and state.
    Node page(const std::string &base, std::uint32_t seed) {
        Node p = element("widget");
        p.set("class", "QWidget");
        p.set("name", longName(base));
        // The title is an attribute element of the page, not a property, because it belongs to the
        // tab widget that holds the page.
        Node title = element("attribute");
        title.set("name", "title");
        title.add(text(filled("Page ", Limit::kText, 0, seed)));
        p.add(std::move(title));
        p.add(property("enabled", element("bool", "true")));
        p.add(property("font", font()));
        // A page counts towards the widget bound and gets a tab stop like any other widget.
        ++counted_;
        stops_.push_back(*p.attribute("name"));
        return p;
    }

    Node spacer(const std::string &base, bool vertical) {
        Node s = element("spacer");
        s.set("name", longName(base));
        s.add(
            property("orientation", element("enum", vertical ? "Qt::Vertical" : "Qt::Horizontal")));
        s.add(property("sizeType", element("enum", "QSizePolicy::Ignored")));
        s.add(property("sizeHint", size("size", Limit::kPixels, Limit::kPixels), false));
        // Counted like a widget, but without an entry in stops_.
        ++counted_;
        return s;
    }

    static Node layout(const std::string &className, const std::string &base) {
        Node l = element("layout");
        l.set("class", className);
        l.set("name", longName(base));
        for (const char *side :
             {"spacing", "leftMargin", "topMargin", "rightMargin", "bottomMargin"})
            l.add(property(side, number(kGap)));
        // Grids and forms space their rows and columns separately, so they get these two on top of
        // the plain spacing.
        if (className == "QGridLayout" || className == "QFormLayout") {
            l.add(property("horizontalSpacing", number(kGap)));
            l.add(property("verticalSpacing", number(kGap)));
        }
        if (className == "QFormLayout") {
            l.add(property("labelAlignment",
                           element("set", "Qt::AlignRight|Qt::AlignTrailing|Qt::AlignVCenter")));
            l.add(property("formAlignment", element("set", "Qt::AlignLeft|Qt::AlignTop")));
            l.add(property("fieldGrowthPolicy",
                           element("enum", "QFormLayout::AllNonFixedFieldsGrow")));
            l.add(property("rowWrapPolicy", element("enum", "QFormLayout::DontWrapRows")));
        }
        return l;
    }

    static Node item(Node held, int row = -1, int column = -1, int rowSpan = 1, int colSpan = 1) {
        Node i = element("item");
        // A row of -1 means a box layout, whose items have no position; the column is then
        // ignored.
        if (row >= 0) {
            i.set("row", std::to_string(row));
            i.set("column", std::to_string(column));
        }
        // A span of 1 is the default and is left out.
        if (rowSpan > 1)
            i.set("rowspan", std::to_string(rowSpan));
        if (colSpan > 1)
            i.set("colspan", std::to_string(colSpan));
        i.add(std::move(held));
        return i;
    }

    static bool has(const Node &w, const std::string &name) {
        for (const Node &c : w.children)
            if (c.name == "property" && c.attribute("name") && *c.attribute("name") == name)
                return true;
        return false;
    }

    // Sets a property, over the file's own where it has one.
    static void set(Node &w, Node p) {
        // Every property child must carry a name, since it is dereferenced unchecked.
        for (Node &c : w.children)
            if (c.name == "property" && *c.attribute("name") == *p.attribute("name")) {
                // Replacing in place keeps the property's position and avoids a second one of the
                // same name.
                c = std::move(p);
                return;
            }
        // Before any layout or child, where Designer writes properties.
        std::size_t at = 0;
        // Stops at the first child that is neither, so new properties line up behind the existing
        // ones.
        while (at < w.children.size() &&
               (w.children[at].name == "property" || w.children[at].name == "attribute"))
            ++at;
        w.children.insert(w.children.begin() + long(at), std::move(p));
    }

    // The texts and settings of a widget's class, at their bounds; a text
    // the shipped panel gives keeps its start (and its mnemonic).
    void classProperties(Node &w, std::uint32_t seed) {
        // The class attribute must exist. A class without a branch below keeps just the common
        // properties.
        const std::string cls = *w.attribute("class");
        // Takes the text already in the property as the head and fills up behind it: "&Open" stays
        // at the front and its mnemonic goes on working. A widget made here has no such text yet
        // and starts with a filler word.
        const auto shown = [&](const char *name, std::size_t line) {
            std::string head;
            for (const Node &c : w.children)
                if (c.name == "property" && *c.attribute("name") == name && !c.children.empty())
                    head = c.children.front().text + " ";
            set(w, property(name, text(filled(head, Limit::kText, line, seed + 5))));
        };
        if (cls == "QLabel") {
            shown("text", kLine);
            set(w, property("textFormat", element("enum", "Qt::PlainText")));
            set(w, property("wordWrap", element("bool", "false")));
            set(w, property("alignment",
                            element("set", "Qt::AlignLeft|Qt::AlignLeading|Qt::AlignTop")));
        } else if (cls == "QPushButton") {
            shown("text", kLine);
            control(w);
        } else if (cls == "QGroupBox") {
            // No line breaks in a title, nor in the prefix and suffix of a field below: each is a
            // single line.
            shown("title", 0);
        } else if (cls == "QDoubleSpinBox") {
            shown("prefix", 0);
            shown("suffix", 0);
            shown("specialValueText", 0);
            set(w, property("alignment",
                            element("set", "Qt::AlignRight|Qt::AlignTrailing|Qt::AlignVCenter")));
            set(w, property("buttonSymbols", element("enum", "QAbstractSpinBox::UpDownArrows")));
            set(w, property("value", element("double", "65535.99")));
            set(w, property("decimals", number(2)));
            set(w, property("minimum", element("double", "0")));
            set(w, property("maximum", element("double", "65535.99")));
            set(w, property("singleStep", element("double", "0.01")));
            for (const char *flag :
                 {"wrapping", "accelerated", "keyboardTracking", "showGroupSeparator"})
                set(w, property(flag, element("bool", "true")));
            Node locale = element("locale");
            locale.set("language", "Korean");
            locale.set("country", "SouthKorea");
            set(w, property("locale", std::move(locale)));
            control(w);
        } else if (cls == "QComboBox") {
            // The shipped port list keeps its own setting; added combo boxes are marked false, so
            // their items are the ones from the file.
            if (!has(w, PANEL_PROPERTY_SERIAL_PORTS))
                set(w, property(PANEL_PROPERTY_SERIAL_PORTS, element("bool", "false"), false));
            control(w);
        } else if (cls == "QTabWidget") {
            set(w, property("tabPosition", element("enum", "QTabWidget::North")));
        } else if (cls == "QFrame") {
            set(w, property("frameShape", element("enum", "QFrame::WinPanel")));
            set(w, property("frameShadow", element("enum", "QFrame::Sunken")));
        } else if (cls == "Line") {
            set(w, property("orientation", element("enum", "Qt::Horizontal")));
            set(w, property("frameShape", element("enum", "QFrame::HLine")));
            set(w, property("frameShadow", element("enum", "QFrame::Sunken")));
        }
    }

    // A control the file did not bind gets an ID of its own, past the
    // shipped panel's, and no callback: nothing runs for it.
    void control(Node &w) {
        // A control that already has an ID keeps it, so the shipped bindings stay intact.
        if (!has(w, PANEL_PROPERTY_CONTROL_ID))
            set(w, property(PANEL_PROPERTY_CONTROL_ID, number(nextId_++), false));
    }

    // For widgets that were already in the shipped file; widget() and page() do this bookkeeping
    // themselves.
    void counted(const std::string &name) {
        ++counted_;
        stops_.push_back(name);
    }
    void countedSpacer() { ++counted_; }

    static const int kGap = 6;
    // Bytes a line in labels and buttons, a target rather than a hard limit: a head longer than
    // this is not broken up.
    static const std::size_t kLine = 64;

  private:
    std::string sheet_;
    int counted_ = 0;
    int made_ = 0;
    // Advances only when an ID is handed out, so no two added controls share one.
    int nextId_ = 100;
    std::vector<std::string> stops_;
};

// Every element of a kind, depth first.
void each(Node &n, const std::function<void(Node &)> &fn) {
    // The function runs before the children are walked, so it may add to or replace the children
    // of the node it is given; the loop takes its iterators afterwards. It must not touch the
    // parent's list, which is being iterated at that moment.
    fn(n);
    for (Node &c : n.children)
        each(c, fn);
}

// The first match depth first, or null. The pointer leads into the tree and goes stale once a list
// of children above it grows or moves.
Node *find(Node &n, const std::string &elementName, const std::string &name) {
    Node *found = nullptr;
    each(n, [&](Node &c) {
        if (!found && c.name == elementName && c.attribute("name") && *c.attribute("name") == name)
            found = &c;
    });
    return found;
}

// The form with `rings` combo boxes of full lists and the next one with
// `lastItems` items (the last of them `lastBytes` long), the rest of the
// widget bound made up of plainer widgets.
std::string build(const Node &shipped, int rings, int lastItems, std::size_t lastBytes,
                  std::string *why) {
    // Each call works on a copy, so trials with other numbers all start from the same shipped
    // form.
    Node ui = shipped;
    Node *top = nullptr;
    for (Node &c : ui.children)
        if (c.name == "widget")
            top = &c;
    // Like top, this points into ui.children. That list is not changed again, so both pointers
    // stay good to the end, whatever happens below them.
    Node *tabstops = nullptr;
    for (Node &c : ui.children)
        if (c.name == "tabstops")
            tabstops = &c;
    // Checked before the renaming, while panelLayout still has its short name.
    if (!top || !tabstops || !find(*top, "layout", "panelLayout")) {
        *why = "the shipped panel has no top widget, tab stops or panelLayout";
        return std::string();
    }

    // Every name at its bound: each widget, layout and spacer renamed, and
    // every reference to a widget (a buddy, a tab stop) with it.
    std::map<std::string, std::string> renamed;
    each(*top, [&](Node &n) {
        if ((n.name == "widget" || n.name == "layout" || n.name == "spacer") &&
            n.attribute("name")) {
            // A copy, since set() overwrites the string that attribute() points to.
            const std::string before = *n.attribute("name");
            n.set("name", longName(before));
            renamed[before] = *n.attribute("name");
        }
    });
    // A second pass, because a buddy may name a widget that comes later in the tree and was not
    // yet renamed when the first pass went by.
    each(*top, [&](Node &n) {
        if (n.name == "cstring" && renamed.count(n.text))
            n.text = renamed[n.text];
    });
    // Gathered after the renaming, so that the rules of the style sheet match the final names.
    std::vector<std::string> labels;
    each(*top, [&](Node &n) {
        if (n.name == "widget" && *n.attribute("class") == "QLabel")
            labels.push_back(*n.attribute("name"));
    });

    Filler fill(labels);
    const std::string topName = *top->attribute("name");
    // Counted first, so the form itself heads the tab stops.
    fill.counted(topName);
    Filler::set(*top, property("geometry", rect(0, 0, Limit::kPixels, Limit::kPixels)));
    Filler::set(*top, property("windowTitle", text(LargestPanelTitle())));
    fill.common(*top, 1);
    std::uint32_t seed = 10;
    // Properties added during this walk are visited too, but they are neither widgets nor spacers,
    // so nothing is counted twice.
    each(*top, [&](Node &n) {
        if (&n == top)
            return;
        if (n.name == "widget") {
            fill.common(n, ++seed);
            fill.classProperties(n, seed);
            fill.counted(*n.attribute("name"));
        } else if (n.name == "spacer") {
            fill.countedSpacer();
        }
    });

    // The new widgets go in a tab widget of the most pages, between the
    // stations and the spacer at the bottom.
    Node tabs = fill.widget("QTabWidget", "pages");
    // The last page is the current one; the index counts from 0.
    Filler::set(tabs, property("currentIndex", number(Limit::kPages - 1)));
    // Filled while they stand apart and moved into the tab widget at the end.
    std::vector<Node> pages;
    for (int i = 0; i < Limit::kPages; ++i)
        pages.push_back(fill.page("page" + std::to_string(i + 1), std::uint32_t(200 + i)));

    // Page 1: a grid out to its last row and column.
    {
        Node grid = Filler::layout("QGridLayout", "gridPage");
        // One entry for every possible row and column, whether or not a cell stands there.
        grid.set("rowstretch", numbers(Limit::kGridLines, Limit::kStretch));
        grid.set("columnstretch", numbers(Limit::kGridLines, Limit::kStretch));
        grid.set("rowminimumheight", numbers(Limit::kGridLines, 0));
        grid.set("columnminimumwidth", numbers(Limit::kGridLines, 0));
        const int cells = 8;
        for (int i = 0; i < cells; ++i) {
            const int at = i * (Limit::kGridLines - 1) / (cells - 1);
            const std::string n = std::to_string(i + 1);
            grid.add(Filler::item(fill.widget(i % 2 ? "QDoubleSpinBox" : "QLabel", "gridCell" + n),
                                  at, at));
        }
        // One across every row and column that is left.
        grid.add(Filler::item(fill.widget("Line", "gridAcross"), 0, 1, Limit::kGridLines,
                              Limit::kGridLines - 1));
        pages[0].add(std::move(grid));
    }

    // Page 2: widgets and layouts inside each other to the deepest level:
    // the form is 1, its layout 2, the tab widget 3, the page 4.
    {
        Node chain = fill.widget("QLabel", "deepest");
        // Index 0 is the outermost pair. The loop starts at index 4, wraps the chain in a layout
        // and a holder each time, and so adds two levels a turn.
        const char *const holders[] = {"QGroupBox", "QFrame", "QGroupBox", "QFrame", "QFrame"};
        const char *const layouts[] = {"QVBoxLayout", "QHBoxLayout", "QGridLayout", "QFormLayout",
                                       "QVBoxLayout"};
        // From the inside out: label 16 in layout 15 in frame 14 ... in
        // the page's layout 5.
        for (int level = 4; level >= 0; --level) {
            const std::string n = std::to_string(level + 1);
            Node inner = Filler::layout(layouts[level], "deepLayout" + n);
            const bool form = std::string(layouts[level]) == "QFormLayout";
            const bool grid = std::string(layouts[level]) == "QGridLayout";
            // In a form the chain takes column 1, the field's side; in a grid cell 0, 0; in a box
            // layout the row of -1 leaves the position out.
            inner.add(Filler::item(std::move(chain), form || grid ? 0 : -1, form ? 1 : 0));
            // The innermost layout holds a spacer beside the label, so a spacer stands at the
            // deepest level as well.
            if (level == 4)
                inner.add(Filler::item(fill.spacer("deepSpacer", true)));
            Node holder = fill.widget(holders[level], "deep" + n);
            holder.add(std::move(inner));
            chain = std::move(holder);
        }
        Node pageLayout = Filler::layout("QVBoxLayout", "deepPage");
        pageLayout.set("stretch", numbers(1, Limit::kStretch));
        pageLayout.add(Filler::item(std::move(chain)));
        pages[1].add(std::move(pageLayout));
    }

    // Page 3: the combo boxes, full lists of the longest items.
    {
        Node list = Filler::layout("QVBoxLayout", "ringPage");
        // One turn more than rings: the last is the partly filled combo box, and it is dropped
        // when it would have no items.
        for (int r = 0; r <= rings; ++r) {
            const int items = r < rings ? int(Limit::kItems) : lastItems;
            if (r == rings && items == 0)
                break;
            // Counts as a widget, so every combo box leaves one fewer for the filler pages; this
            // is why sizes are found by building and not by adding up.
            Node ring = fill.widget("QComboBox", "ring" + std::to_string(r + 1));
            for (int i = 0; i < items; ++i) {
                // Only the last item of the partly filled box has a length that can be chosen, and
                // it is what trims the file to the byte.
                const bool lastOne = r == rings && i == items - 1;
                Node it = element("item");
                it.add(property("text", text(filled(std::to_string(i + 1) + ". ",
                                                    lastOne ? lastBytes : Limit::kText, 0,
                                                    std::uint32_t(r * 300 + i)))));
                ring.add(std::move(it));
            }
            list.add(Filler::item(std::move(ring)));
        }
        pages[2].add(std::move(list));
    }

    // Page 4: a form down to its last row.
    {
        Node form = Filler::layout("QFormLayout", "formPage");
        const int rows = 4;
        for (int i = 0; i < rows; ++i) {
            // Four rows from 0 to the last line, the two between them at about a third and two
            // thirds.
            const int row = i * (Limit::kGridLines - 1) / (rows - 1);
            const std::string n = std::to_string(i + 1);
            if (i == 1) {
                // Spans the label and the field column.
                form.add(Filler::item(fill.widget("QPushButton", "formAcross"), row, 0, 1, 2));
                continue;
            }
            Node label = fill.widget("QLabel", "formLabel" + n);
            Node field = fill.widget("QDoubleSpinBox", "formField" + n);
            // The renaming passes are over by now, so the buddy must be given the field's final
            // long name.
            Filler::set(label, property("buddy", element("cstring", *field.attribute("name"))));
            form.add(Filler::item(std::move(label), row, 0));
            form.add(Filler::item(std::move(field), row, 1));
        }
        pages[3].add(std::move(form));
    }

    // Page 5: widgets placed by their geometry alone, at the far ends of
    // where a position may be.
    {
        Node frame = fill.widget("QFrame", "placedFrame");
        Filler::set(frame, property("geometry", rect(0, 0, Limit::kPixels, Limit::kPixels)));
        for (int i = 0; i < 4; ++i) {
            Node w = fill.widget(i % 2 ? "QPushButton" : "QLabel", "placed" + std::to_string(i));
            // Gives -kPixels, 40, 80 and kPixels for the four, used for both x and y.
            const int x = i == 0 ? -Limit::kPixels : i == 3 ? Limit::kPixels : i * 40;
            Filler::set(w, property("geometry", rect(x, x, Limit::kPixels, Limit::kPixels)));
            frame.add(std::move(w));
        }
        pages[4].add(std::move(frame));
    }

    // The other pages share what is left of the widget bound, less one
    // spacer each and the rows that close every page.
    const int remaining = Limit::kWidgets - fill.counted() - 11;
    // The 11 above is the number of pages after the fifth, which goes with a kPages of 16; with
    // another number of pages the final count would not come out and build() would fail. The room
    // also shrinks as combo boxes are added, so this can end the search in LargestPanel too.
    if (remaining < 0) {
        *why = "the shipped panel leaves no room for the pages";
        return std::string();
    }
    static const char *const kinds[] = {"QLabel", "QDoubleSpinBox", "QPushButton",
                                        "Line",   "QGroupBox",      "QFrame",
                                        "QLabel", "QDoubleSpinBox"};
    for (int p = 5; p < Limit::kPages; ++p) {
        // The first pages take one more each until the remainder is used up: 25 widgets make 3 on
        // three pages and 2 on the other eight, 9 + 16 = 25.
        const int share = remaining / 11 + (p - 5 < remaining % 11 ? 1 : 0);
        // Pages alternate between horizontal and vertical, and the closing spacer follows the
        // direction of its layout.
        const bool across = p % 2;
        Node box = Filler::layout(across ? "QHBoxLayout" : "QVBoxLayout",
                                  "pageLayout" + std::to_string(p + 1));
        // One entry for each widget and one for the spacer.
        box.set("stretch", numbers(share + 1, Limit::kStretch));
        for (int i = 0; i < share; ++i)
            box.add(Filler::item(fill.widget(kinds[(p + i) % 8], "filler" + std::to_string(p + 1) +
                                                                     "_" + std::to_string(i + 1))));
        box.add(Filler::item(fill.spacer("pageSpacer" + std::to_string(p + 1), !across)));
        pages[std::size_t(p)].add(std::move(box));
    }
    // The pages are moved from here on; the tab widget owns them in the order of their index.
    for (Node &page : pages)
        tabs.add(std::move(page));
    // Found again: filling the widgets has moved it.
    Node *panelLayout = find(*top, "layout", renamed["panelLayout"]);
    auto &items = panelLayout->children;
    // Goes in before the last child, which keeps the bottom spacer last; an empty layout simply
    // receives it at the end.
    items.insert(items.end() - (items.empty() ? 0 : 1), Filler::item(std::move(tabs)));

    // Proves the sharing out above: a change to any page or to kPages that upsets the sum shows up
    // here as an error instead of a form of the wrong size.
    if (fill.counted() != Limit::kWidgets) {
        *why = "counted " + std::to_string(fill.counted()) + " widgets, not " +
               std::to_string(Limit::kWidgets);
        return std::string();
    }
    // Every widget once, in the order they were made.
    tabstops->children.clear();
    // Includes pages, labels and lines, so the list is as long as the number of widgets without
    // the spacers.
    for (const std::string &name : fill.stops())
        tabstops->add(element("tabstop", name));

    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    write(ui, 0, &out);
    return out;
}

} // namespace

// build() puts the same text into windowTitle, so a caller can compare a window's title with it.
std::string LargestPanelTitle() {
    return filled("Kelvadro", Limit::kText, 0, 0);
}

std::string LargestPanel(const std::string &shipped, std::string *why) {
    Node ui;
    // Parsed once; every trial below copies the tree.
    if (!Reader(shipped).document(&ui, why))
        return std::string();
    // Tries a whole build and compares its real size. An empty result means build() failed and has
    // said so in why.
    const auto fits = [&](int rings, int items, std::size_t lastBytes) {
        const std::string bytes = build(ui, rings, items, lastBytes, why);
        return !bytes.empty() && bytes.size() <= kFileBytes;
    };
    if (!fits(0, 0, 0)) {
        // A why that is still empty means the build worked and was merely too big, so the caller
        // must pass in an empty string.
        if (why->empty())
            *why = "the panel is past the file's bound before any combo box item";
        return std::string();
    }
    // As many full combo boxes as fit, then as many items of the next as
    // fit, the last of them cut to land on the bound.
    int rings = 0;
    // Ends either at the byte bound or when build() finds no room left for the pages.
    while (fits(rings + 1, 0, 0))
        ++rings;
    // Invariant: low items fit. Zero does, as the loop above has just established, and with the
    // last item held at one byte the size grows with the number of items.
    int low = 0, high = int(Limit::kItems);
    while (low < high) {
        // Rounded up so that low = mid always advances: with low 3 and high 4 this tries 4, where
        // rounding down would try 3 for ever.
        const int mid = (low + high + 1) / 2;
        if (fits(rings, mid, 1))
            low = mid;
        else
            high = mid - 1;
    }
    // Trials that failed may have left a message, which must not accompany a good result.
    why->clear();
    if (low == 0)
        return build(ui, rings, 0, 0, why);
    // The last item was built with 1 byte and its text needs no escaping, so each further
    // character adds exactly one byte to the file. With 40 bytes of room it becomes 41 long; the
    // min holds it to the bound for a single text.
    const std::size_t room = kFileBytes - build(ui, rings, low, 1, why).size();
    return build(ui, rings, low, std::min<std::size_t>(1 + room, Limit::kText), why);
}

} // namespace bench
