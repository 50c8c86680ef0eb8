// Where each control of a panel goes on Win32: the layout arithmetic's
// rectangles, or the file's own geometry, scaled to the panel's DPI.
#include "platform/win32/panel_state.h"

#include <algorithm>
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

std::map<const FormWidget *, RECT> placesOf(Panel &p) {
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
    std::map<const FormWidget *, RECT> places;
    for (const auto &[widget, given] : rects) {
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
        places[widget] = RECT{r.x, r.y, r.x + r.width, r.y + r.height + extra};
    }
    return places;
}

void relayout(Panel &p) {
    ++p.layouts;
    const std::map<const FormWidget *, RECT> places = placesOf(p);
    HDWP moves = BeginDeferWindowPos(int(places.size()));
    for (const auto &[widget, to] : places) {
        auto it = p.windows.find(widget);
        if (it == p.windows.end() || !it->second)
            continue;
        // Moving a control costs even where it stays (showing the panel
        // sends a WM_SIZE of the size it already has): only those that move.
        auto at = p.placedAt.find(it->second);
        if (at != p.placedAt.end() && EqualRect(&at->second, &to))
            continue;
        if (moves)
            moves = DeferWindowPos(moves, it->second, nullptr, to.left, to.top,
                                   to.right - to.left, to.bottom - to.top,
                                   SWP_NOZORDER | SWP_NOACTIVATE);
        if (moves)
            p.placedAt[it->second] = to;
    }
    if (moves && !EndDeferWindowPos(moves))
        p.placedAt.clear();
}

void sizePanel(Panel &p) {
    // The form's size from its geometry, never below what its layout needs
    // nor below or above the limits it sets itself.
    LayoutSize preferred{400, 300};
    if (p.hasLayout)
        LayoutSizes(p.layout, &p.minimum, &preferred);
    const FormWidget &top = p.form->top;
    auto part = [&](const char *property, const char *key, int fallback) {
        const FormProperty *given = top.property(property);
        if (!given || !given->parts.count(key))
            return fallback;
        const int v = std::atoi(given->parts.at(key).c_str());
        return v == kLayoutWidgetMax ? fallback : MulDiv(v, int(p.dpi), 96);
    };
    p.minimum.width = std::max(p.minimum.width, part("minimumSize", "width", 0));
    p.minimum.height = std::max(p.minimum.height, part("minimumSize", "height", 0));
    LayoutSize size{std::max(part("geometry", "width", preferred.width), p.minimum.width),
                    std::max(part("geometry", "height", preferred.height), p.minimum.height)};
    size.width = std::min(size.width, std::max(p.minimum.width, part("maximumSize", "width", size.width)));
    size.height = std::min(size.height, std::max(p.minimum.height, part("maximumSize", "height", size.height)));
    RECT r{0, 0, size.width, size.height};
    engineAdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, WS_EX_CONTROLPARENT, p.dpi);
    // A new size lays the panel out (WM_SIZE); the same size does not.
    const int layouts = p.layouts;
    SetWindowPos(p.window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (p.layouts == layouts)
        relayout(p);
}

} // namespace win32panel
