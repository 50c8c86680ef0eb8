// Where each control of a panel goes on Win32: the layout arithmetic's
// rectangles, or the file's own geometry, scaled to the panel's DPI.
#include "platform/win32/panel_state.h"

#include "platform/panel/form_layout.h"

#include <algorithm>
#include <cstdlib>

namespace win32panel {

bool isLine(const FormWidget &w, bool *horizontal) {
    const LayoutLine line = LayoutLineOf(w);
    *horizontal = line == LayoutLine::Horizontal;
    return line != LayoutLine::None;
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
    for (const auto &[widget, r] : rects)
        places[widget] = RECT{r.x, r.y, r.x + r.width, r.y + r.height};
    return places;
}

void fitRing(HWND ring, int height) {
    // A drop-down list keeps its window at its selection field's height,
    // whatever it is given (that is its open list's), and the field at the
    // font's: its own message sets it, the window following with its border.
    auto now = [ring] {
        RECT r;
        GetWindowRect(ring, &r);
        return int(r.bottom - r.top);
    };
    if (now() == height)
        return;
    // What the window adds to the height set, found by setting the one it
    // has: it need not be what it adds to the height read (under wine, two
    // pixels more).
    const int field = int(SendMessageW(ring, CB_GETITEMHEIGHT, WPARAM(-1), 0));
    if (field <= 0)
        return;
    SendMessageW(ring, CB_SETITEMHEIGHT, WPARAM(-1), field);
    const int border = now() - field;
    if (now() != height && height > border)
        SendMessageW(ring, CB_SETITEMHEIGHT, WPARAM(-1), height - border);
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
        // A drop-down list is given its open list's height too.
        const int list = widget->className == "QComboBox" ? scaled(p, kDropDownHeight) : 0;
        if (moves)
            moves = DeferWindowPos(moves, it->second, nullptr, to.left, to.top,
                                   to.right - to.left, to.bottom - to.top + list,
                                   SWP_NOZORDER | SWP_NOACTIVATE);
        if (moves)
            p.placedAt[it->second] = to;
    }
    if (moves && !EndDeferWindowPos(moves))
        p.placedAt.clear();
    // The rings' selection fields at their places' height: a new place or
    // a new font (which sets the field to the font's) changes it.
    for (const auto &[widget, to] : places) {
        auto it = p.windows.find(widget);
        if (widget->className == "QComboBox" && it != p.windows.end() && it->second)
            fitRing(it->second, to.bottom - to.top);
    }
}

LayoutSize panelMinimum(const Panel &p, LayoutSize *preferred) {
    LayoutSize minimum, wanted{400, 300};
    if (p.hasLayout)
        LayoutSizes(p.layout, &minimum, &wanted);
    if (const FormProperty *least = p.form->top.property("minimumSize")) {
        auto part = [&](const char *key) {
            const auto it = least->parts.find(key);
            const int v = it == least->parts.end() ? 0 : std::atoi(it->second.c_str());
            return v == kLayoutWidgetMax ? 0 : scaled(p, v);
        };
        minimum.width = std::max(minimum.width, part("width"));
        minimum.height = std::max(minimum.height, part("height"));
    }
    if (preferred)
        *preferred = wanted;
    return minimum;
}

void sizePanel(Panel &p) {
    // The form's size from its geometry, never below what its layout needs
    // nor below or above the limits it sets itself.
    LayoutSize preferred;
    p.minimum = panelMinimum(p, &preferred);
    const FormWidget &top = p.form->top;
    auto part = [&](const char *property, const char *key, int fallback) {
        const FormProperty *given = top.property(property);
        if (!given || !given->parts.count(key))
            return fallback;
        const int v = std::atoi(given->parts.at(key).c_str());
        return v == kLayoutWidgetMax ? fallback : MulDiv(v, int(p.dpi), 96);
    };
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
