// Where each control of a panel goes on Win32: the layout arithmetic's
// rectangles, or the file's own geometry, scaled to the panel's DPI.
#include "platform/win32/panel_state.h"

#include <cstdlib>

namespace win32panel {

bool isLine(const FormWidget &w, bool *horizontal) {
    std::string shape = FormText(w, "frameShape");
    if (w.className == "Line" && shape.empty())
        shape = FormText(w, "orientation") == "Qt::Vertical" ? "QFrame::VLine" : "QFrame::HLine";
    *horizontal = shape == "QFrame::HLine";
    return (w.className == "Line" || w.className == "QFrame") &&
           (shape == "QFrame::HLine" || shape == "QFrame::VLine");
}

namespace {

// Where every widget goes: the form's layout (or the geometry Designer
// gave each widget when there is none), then whatever sits by geometry
// inside a widget that has no layout of its own.
void place(Panel &p, const FormWidget &w, const LayoutRect &r,
           std::map<const FormWidget *, LayoutRect> *rects);

void placeInside(Panel &p, const FormWidget &w, const LayoutRect &r,
                 std::map<const FormWidget *, LayoutRect> *rects) {
    for (const FormWidget &child : w.children) {
        const FormProperty *g = child.property("geometry");
        auto part = [&](const char *key) {
            return g && g->parts.count(key) ? scaled(p, std::atoi(g->parts.at(key).c_str())) : 0;
        };
        place(p, child, LayoutRect{r.x + part("x"), r.y + part("y"), part("width"), part("height")},
              rects);
    }
}

void place(Panel &p, const FormWidget &w, const LayoutRect &r,
           std::map<const FormWidget *, LayoutRect> *rects) {
    (*rects)[&w] = r;
    if (!w.layout)
        placeInside(p, w, r, rects);
}

} // namespace

void relayout(Panel &p) {
    ++p.layouts;
    RECT client;
    GetClientRect(p.window, &client);
    std::map<const FormWidget *, LayoutRect> rects;
    if (p.hasLayout) {
        std::map<int, LayoutRect> byId;
        LayoutPlace(p.layout, LayoutRect{0, 0, client.right, client.bottom}, &byId);
        for (const auto &[id, r] : byId)
            if (p.placed.count(id))
                rects[p.placed.at(id)] = r;
        // A widget the layout placed may hold others by geometry.
        std::map<const FormWidget *, LayoutRect> laid = rects;
        for (const auto &[widget, r] : laid)
            if (!widget->layout)
                placeInside(p, *widget, r, &rects);
    } else {
        placeInside(p, p.form->top, LayoutRect{0, 0, client.right, client.bottom}, &rects);
    }
    HDWP moves = BeginDeferWindowPos(int(rects.size()));
    for (const auto &[widget, given] : rects) {
        auto it = p.windows.find(widget);
        if (it == p.windows.end() || !it->second)
            continue;
        LayoutRect r = given;
        bool horizontal = false;
        if (isLine(*widget, &horizontal)) {
            // An etched line is drawn along the middle of its place, as Qt draws it.
            if (horizontal) {
                r.y += (r.height - 2) / 2;
                r.height = 2;
            } else {
                r.x += (r.width - 2) / 2;
                r.width = 2;
            }
        }
        const int extra = widget->className == "QComboBox" ? scaled(p, kDropDownHeight) : 0;
        // Moving a control costs even where it stays (showing the panel
        // sends a WM_SIZE of the size it already has): only those that move.
        const RECT to{r.x, r.y, r.x + r.width, r.y + r.height + extra};
        auto at = p.placedAt.find(it->second);
        if (at != p.placedAt.end() && EqualRect(&at->second, &to))
            continue;
        if (moves)
            moves = DeferWindowPos(moves, it->second, nullptr, r.x, r.y, r.width, r.height + extra,
                                   SWP_NOZORDER | SWP_NOACTIVATE);
        if (moves)
            p.placedAt[it->second] = to;
    }
    if (moves && !EndDeferWindowPos(moves))
        p.placedAt.clear();
}

} // namespace win32panel
