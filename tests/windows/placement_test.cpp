// Every window a good panel makes, held to the pixel: where the layout
// arithmetic puts it when fed what this engine measured (or where the
// file's geometry puts it, scaled to the panel's DPI), at 96 and 192 DPI,
// at the panel's minimum, preferred and a larger size; and what it shows
// (text, note, accessible name, enabled, font, colours) as the file and
// the shared look say.
#include "panel_files.h"
#include "win_support.h"

#include "app/shell.h"
#include "platform/win32/panel_state.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

namespace {

using namespace wintest;
using win32panel::Panel;

std::string shown(const RECT &r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
           std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

RECT rectFrom(const LayoutRect &r) {
    return RECT{r.x, r.y, r.x + r.width, r.y + r.height};
}

// Where the file's geometry puts each widget inside one that has no layout
// of its own, from that widget's place on.
void byGeometry(const Panel &p, const FormWidget &w, const LayoutRect &at,
                std::map<const FormWidget *, RECT> *expected) {
    for (const FormWidget &child : w.children) {
        const FormProperty *g = child.property("geometry");
        auto part = [&](const char *key) {
            return g ? MulDiv(std::atoi(g->parts.at(key).c_str()), int(p.dpi), 96) : 0;
        };
        const LayoutRect r{at.x + part("x"), at.y + part("y"), part("width"), part("height")};
        (*expected)[&child] = rectFrom(r);
        if (!child.layout)
            byGeometry(p, child, r, expected);
    }
}

// The arithmetic's rectangle for every widget, in a client area that size.
std::map<const FormWidget *, RECT> arithmetic(const Panel &p, const RECT &client) {
    std::map<const FormWidget *, RECT> expected;
    if (!p.hasLayout) {
        byGeometry(p, p.form->top, LayoutRect{0, 0, client.right, client.bottom}, &expected);
        return expected;
    }
    std::map<int, LayoutRect> byId;
    LayoutPlace(p.layout, LayoutRect{0, 0, client.right, client.bottom}, &byId);
    for (const auto &[id, widget] : p.placed) {
        EXPECT_TRUE(byId.count(id)) << widget->name << " placed by the arithmetic";
        if (!byId.count(id))
            continue;
        expected[widget] = rectFrom(byId.at(id));
        if (!widget->layout)
            byGeometry(p, *widget, byId.at(id), &expected);
    }
    return expected;
}

// The panel's client area made `size`, as the operator drags it.
RECT resized(HWND window, LayoutSize size, UINT dpi) {
    RECT outer{0, 0, size.width, size.height};
    engineAdjustWindowRect(&outer, DWORD(GetWindowLongPtrW(window, GWL_STYLE)),
                           DWORD(GetWindowLongPtrW(window, GWL_EXSTYLE)), dpi);
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    pump();
    RECT client;
    GetClientRect(window, &client);
    return client;
}

int loadGood(TemporaryFolder &folder, const test::GoodPanel &good) {
    std::string err;
    const int handle = loadPanelText(folder, good.make(shippedPanel()), &err);
    EXPECT_EQ(err, "");
    return handle;
}

class Placement : public testing::TestWithParam<test::GoodPanel> {};

TEST_P(Placement, EveryWindowIsWhereTheArithmeticPutsIt) {
    TemporaryFolder folder;
    const int handle = loadGood(folder, GetParam());
    ASSERT_GT(handle, 0);
    HWND window = enginePanelWindow(handle);
    for (const UINT dpi : {96u, 192u}) {
        SCOPED_TRACE(testing::Message() << dpi << " DPI");
        if (dpi != 96)
            moveToDoubleDpi(window);
        const Panel *p = win32panel::enginePanelOf(handle);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->dpi, dpi);
        LayoutSize minimum = p->minimum, preferred = minimum;
        if (p->hasLayout)
            LayoutSizes(p->layout, &minimum, &preferred);
        else
            preferred = LayoutSize{minimum.width + 100, minimum.height + 100};
        const LayoutSize between{(minimum.width + preferred.width) / 2,
                                 (minimum.height + preferred.height) / 2};
        const LayoutSize larger{preferred.width + 230, preferred.height + 170};
        for (const LayoutSize size : {preferred, minimum, between, larger}) {
            const RECT client = resized(window, size, dpi);
            SCOPED_TRACE(testing::Message() << "client " << client.right << "x" << client.bottom);
            const std::map<const FormWidget *, RECT> expected = arithmetic(*p, client);
            int compared = 0;
            for (const auto &[widget, made] : p->windows) {
                if (!made)
                    continue;
                ASSERT_TRUE(expected.count(widget)) << widget->name << " has a place";
                const RECT want = expected.at(widget);
                const RECT got = rectOf(made);
                EXPECT_TRUE(EqualRect(&want, &got))
                    << widget->name << " (" << widget->className << "): arithmetic " << shown(want)
                    << ", window " << shown(got);
                ++compared;
            }
            EXPECT_GE(compared, 12) << "the controls at least";
        }
    }
    DiscardPanel(handle);
    pump();
}

// Each panel's windows at its preferred size, at 96 and 192 DPI, as the
// engine measured and placed them when tests/windows/panel-rectangles.txt
// was written (KELVADRO_WRITE_RECTANGLES=1 writes it anew): the test above
// holds the windows to the arithmetic fed what the engine measures; this
// one holds what it measures, in the test prefix's fonts, so that a
// control measured narrower or taller is a change someone made on purpose
// and looked at (tools/panel_pairs.py).
TEST_P(Placement, EachWindowIsAsRecorded) {
    TemporaryFolder folder;
    const int handle = loadGood(folder, GetParam());
    ASSERT_GT(handle, 0);
    HWND window = enginePanelWindow(handle);
    std::string rectangles;
    for (const UINT dpi : {96u, 192u}) {
        if (dpi != 96)
            moveToDoubleDpi(window);
        const Panel *p = win32panel::enginePanelOf(handle);
        if (p->hasLayout) {
            LayoutSize minimum, preferred;
            LayoutSizes(p->layout, &minimum, &preferred);
            resized(window, preferred, dpi);
        }
        RECT client;
        GetClientRect(window, &client);
        rectangles += std::to_string(dpi) + " DPI " + shown(client) + ":";
        std::map<std::string, RECT> byName;
        for (const auto &[widget, made] : p->windows)
            if (made)
                byName[widget->name] = rectOf(made);
        for (const auto &[name, r] : byName)
            rectangles += " " + name + " " + shown(r);
        rectangles += dpi == 96 ? "; " : "";
    }
    const std::string file = KELVADRO_RECTANGLES;
    std::map<std::string, std::string> all = test::ReadArrangements(file);
    if (std::getenv("KELVADRO_WRITE_RECTANGLES")) {
        all[GetParam().name] = rectangles;
        test::WriteArrangements(file, all,
                                "at 96 and 192 DPI, the client area and each window: x,y "
                                "width x height");
    } else {
        EXPECT_EQ(rectangles, all[GetParam().name]);
    }
    DiscardPanel(handle);
    pump();
}

// What screen readers were told, by control.
std::map<HWND, std::string> names;
void recordName(HWND control, bool description, const wchar_t *text) {
    if (!description)
        names[control] = text ? engineUtf8(text) : std::string();
}

std::string tabTitle(HWND tabs, int index) {
    wchar_t text[256] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 255;
    SendMessageW(tabs, TCM_GETITEMW, WPARAM(index), reinterpret_cast<LPARAM>(&item));
    return engineUtf8(text);
}

COLORREF rgb(std::uint32_t c) {
    return RGB((c >> 16) & 0xff, (c >> 8) & 0xff, c & 0xff);
}

// What a WM_CTLCOLOR* message gives a control: its brush's colour (or
// CLR_INVALID: none) and the text colour, RGB(1, 2, 3) where nothing sets
// one.
void colours(HWND panel, UINT message, HWND control, COLORREF *background, COLORREF *text) {
    HDC dc = GetDC(control);
    SetTextColor(dc, RGB(1, 2, 3));
    const LRESULT brush = SendMessageW(panel, message, reinterpret_cast<WPARAM>(dc),
                                       reinterpret_cast<LPARAM>(control));
    LOGBRUSH b{};
    if (brush)
        GetObjectW(reinterpret_cast<HBRUSH>(brush), sizeof b, &b);
    *background = brush && b.lbStyle == BS_SOLID ? b.lbColor : CLR_INVALID;
    *text = GetTextColor(dc);
    ReleaseDC(control, dc);
}

// The widgets on a tab widget's pages other than its current one.
std::set<const FormWidget *> onPagesNotShown(const FormWidget &top) {
    std::set<const FormWidget *> hidden;
    FormEachWidget(top, [&](const FormWidget &w) {
        if (w.className != "QTabWidget")
            return;
        const int current = std::atoi(FormText(w, "currentIndex").c_str());
        for (std::size_t page = 0; page < w.children.size(); ++page)
            if (int(page) != current)
                FormEachWidget(w.children[page],
                               [&](const FormWidget &on) { hidden.insert(&on); });
    });
    return hidden;
}

TEST_P(Placement, EveryWindowShowsWhatTheFileAndTheLookSay) {
    names.clear();
    const EngineAnnotator said = engineSetAnnotator(recordName);
    TemporaryFolder folder;
    const int handle = loadGood(folder, GetParam());
    ASSERT_GT(handle, 0);
    HWND window = enginePanelWindow(handle);
    SendMessageW(window, WM_GETOBJECT, 0, OBJID_CLIENT);
    const Panel *p = win32panel::enginePanelOf(handle);
    const std::map<const FormWidget *, PanelLook> looks = PanelLooks(*p->form);
    const std::set<const FormWidget *> hidden = onPagesNotShown(p->form->top);
    LOGFONTW system{};
    GetObjectW(engineFontFor(p->dpi), sizeof system, &system);
    for (const auto &[widget, made] : p->windows) {
        if (!made)
            continue;
        SCOPED_TRACE(widget->name);
        const std::string &cls = widget->className;
        const bool field = cls == "QDoubleSpinBox", ring = cls == "QComboBox";
        // Texts as the file gives them (the tests run in English, and the
        // Korean panel's texts are its own).
        if (cls == "QLabel" || cls == "QPushButton") {
            EXPECT_EQ(windowText(made), FormText(*widget, "text"));
        }
        if (cls == "QGroupBox") {
            EXPECT_EQ(windowText(made), FormText(*widget, "title"));
        }
        if (cls == "QTabWidget") {
            ASSERT_EQ(SendMessageW(made, TCM_GETITEMCOUNT, 0, 0), LRESULT(widget->children.size()));
            for (std::size_t i = 0; i < widget->children.size(); ++i)
                EXPECT_EQ(tabTitle(made, int(i)), widget->children[i].attributes.at("title").text);
        }
        // A field's and the ring's notes are their own (what a value or a
        // port is going through); every other control's is the file's.
        if (!field && !ring) {
            EXPECT_EQ(engineNoteOf(made), FormText(*widget, "toolTip"));
        }
        const std::string name = FormText(*widget, "accessibleName");
        EXPECT_EQ(names.count(made) ? names.at(made) : std::string(), name);

        const PanelLook &look = looks.at(widget);
        EXPECT_EQ(IsWindowEnabled(made) != FALSE, look.enabled);
        EXPECT_EQ((GetWindowLongPtrW(made, GWL_STYLE) & WS_VISIBLE) != 0, !hidden.count(widget))
            << "shown unless its page is not";
        // A frame or a line shows no text, and has no font to compare.
        if (cls == "QLabel" || cls == "QPushButton" || cls == "QGroupBox" || field || ring ||
            cls == "QTabWidget") {
            LOGFONTW font{};
            GetObjectW(reinterpret_cast<HFONT>(SendMessageW(made, WM_GETFONT, 0, 0)), sizeof font,
                       &font);
            EXPECT_EQ(engineUtf8(font.lfFaceName),
                      look.font.family.empty() ? engineUtf8(system.lfFaceName) : look.font.family);
            EXPECT_EQ(font.lfHeight,
                      look.font.pointSize   ? -MulDiv(look.font.pointSize, int(p->dpi), 72)
                      : look.font.pixelSize ? -MulDiv(look.font.pixelSize, int(p->dpi), 96)
                                            : system.lfHeight);
            EXPECT_EQ(font.lfWeight, look.font.weight);
            EXPECT_EQ(font.lfItalic != 0, look.font.italic);
        }
        // Text and background as the look says; where it says nothing, the
        // system's, as Windows gives a dialog's controls (a push button and
        // the ring are drawn by the theme).
        if (cls == "QLabel" || cls == "QGroupBox" || field) {
            COLORREF background, text;
            colours(window, field ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC, made, &background, &text);
            EXPECT_EQ(text, look.style.hasColor ? rgb(look.style.color) : GetSysColor(COLOR_WINDOWTEXT));
            if (look.style.hasBackground) {
                EXPECT_EQ(background, rgb(look.style.background));
            } else if (field) {
                EXPECT_EQ(background, GetSysColor(COLOR_WINDOW));
            }
        }
    }
    const PanelLook &form = looks.at(&p->form->top);
    if (form.style.hasBackground) {
        LOGBRUSH b{};
        ASSERT_NE(p->background, nullptr);
        GetObjectW(p->background, sizeof b, &b);
        EXPECT_EQ(b.lbColor, rgb(form.style.background));
    } else {
        EXPECT_EQ(p->background, nullptr);
    }
    DiscardPanel(handle);
    pump();
    engineSetAnnotator(said);
}

INSTANTIATE_TEST_SUITE_P(Panels, Placement, testing::ValuesIn(test::kGoodPanels),
                         [](const testing::TestParamInfo<test::GoodPanel> &row) {
                             return rowName(row.param.name);
                         });

} // namespace
