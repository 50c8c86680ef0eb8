/*
 * Works out how each widget looks in one walk down the form, from the top widget through its
 * children and the items of its layouts. PanelLooks counts the widgets and reserves room for their
 * sheets before the walk starts. Each widget merges its own font, sheet and palette with what
 * comes from above, then passes the result on. The map is keyed by the widgets' addresses, so the
 * form must outlive it and its widgets must not move.
 */
#include "platform/panel/look.h"

#include <cstdlib>
#include <vector>

namespace {

struct Inherited {
    bool enabled = true;
    PanelFont font;
    // The sheets of the widget's parents, outermost first.
    std::vector<const std::vector<PanelStyleRule> *> sheets;
    PanelPalette palette; // what the palettes around it give
};

class Looks {
  public:
    explicit Looks(std::map<const FormWidget *, PanelLook> *out) : out_(out) {}

    // `inherited` is a copy, so what a widget adds reaches its own subtree and not its siblings.
    void widget(const FormWidget &w, Inherited inherited) {
        PanelLook &look = (*out_)[&w];
        look.enabled = inherited.enabled && FormText(w, "enabled") != "false";
        look.font = inherited.font;
        if (const FormProperty *font = w.property("font")) {
            auto part = [&](const char *key) {
                auto it = font->parts.find(key);
                return it == font->parts.end() ? nullptr : &it->second;
            };
            if (const std::string *family = part("family"))
                look.font.family = *family;
            if (const std::string *points = part("pointsize")) {
                // Text that is no number gives 0, which PanelFont reads as the system's size.
                look.font.pointSize = std::atoi(points->c_str());
                look.font.pixelSize = 0;
            }
            // A bold of "false" inside a bold parent goes back to 400; without the part, the
            // parent's weight stays.
            if (const std::string *bold = part("bold"))
                look.font.weight = *bold == "true" ? 700 : 400;
            if (const std::string *italic = part("italic"))
                look.font.italic = *italic == "true";
        }
        // What children inherit is the font the file sets, not what a style
        // sheet gives this widget: sheets reach children by their rules.
        inherited.enabled = look.enabled;
        inherited.font = look.font;
        // Every widget takes a slot, with a sheet or without, so the reserved count must cover
        // them all.
        sheets_.emplace_back();
        std::string error;
        const FormProperty *sheet = w.property("styleSheet");
        if (sheet)
            PanelStyleParse(sheet->text, &sheets_.back(), &error);
        if (sheet)
            inherited.sheets.push_back(&sheets_.back());
        for (const std::vector<PanelStyleRule> *rules : inherited.sheets)
            look.style.over(PanelStyleFor(*rules, w.className, w.name));
        // The two sizes are replaced as a pair: with 10 points from the file and a sheet that sets
        // only 14 pixels, this widget gets pointSize 0 and pixelSize 14, while its children start
        // from the 10 points.
        if (look.style.pointSize || look.style.pixelSize) {
            look.font.pointSize = look.style.pointSize;
            look.font.pixelSize = look.style.pixelSize;
        }
        if (look.style.weight)
            look.font.weight = look.style.weight;
        // A palette reaches everything inside, role by role, the nearest
        // winning; a sheet's colours win over it.
        if (const FormProperty *palette = w.property("palette")) {
            PanelPalette own;
            std::string wrong;
            if (palette->element && PanelPaletteRead(*palette->element, &own, &wrong))
                inherited.palette.over(own);
        }
        const PanelPalette &p = inherited.palette;
        const bool field = w.className == "QDoubleSpinBox";
        // Other classes take no colour from a palette themselves, but still pass it on to what
        // they hold.
        if (!look.style.hasColor &&
            ((field && p.hasText) || (w.className == "QLabel" && p.hasWindowText))) {
            look.style.hasColor = true;
            look.style.color = field ? p.text : p.windowText;
        }
        if (!look.style.hasBackground && field && p.hasBase) {
            look.style.hasBackground = true;
            look.style.background = p.base;
        }
        for (const FormWidget &child : w.children)
            widget(child, inherited);
        if (w.layout)
            layout(*w.layout, inherited);
    }

  private:
    void layout(const FormLayout &l, const Inherited &inherited) {
        for (const FormLayoutItem &item : l.items)
            if (item.kind == FormLayoutItem::Widget)
                widget(item.widget, inherited);
            else if (item.kind == FormLayoutItem::Layout && item.layout)
                layout(*item.layout, inherited);
    }

    std::map<const FormWidget *, PanelLook> *out_;
    // Parsed sheets, one a widget, reserved up front so that the pointers
    // children keep to them stay put.
    std::vector<std::vector<PanelStyleRule>> sheets_;

  public:
    void reserve(std::size_t widgets) { sheets_.reserve(widgets); }
};

} // namespace

std::map<const FormWidget *, PanelLook> PanelLooks(const Form &form) {
    std::map<const FormWidget *, PanelLook> out;
    Looks looks(&out);
    // Starts at one, so the top widget has room whether or not the count below visits it.
    std::size_t widgets = 1;
    FormEachWidget(form.top, [&](const FormWidget &) { ++widgets; });
    looks.reserve(widgets);
    looks.widget(form.top, Inherited());
    return out;
}
