// The Win32 engine under wine: the same panel file and the same bad panels
// as on Linux, controls found by their IDs, the commit rules driven by the
// key messages Windows sends, the port ring and the questions.
#include "panel_files.h"
#include "typed_texts.h"

#include "app/shell.h"
#include "link/connection.h"
#include "platform/win32/engine_win32.h"
#include "win_support.h"
#include "platform/win32/numeric_field.h"
#include "platform/win32/panel_file.h"
#include "platform/win32/port_ring.h"
#include "platform/win32/serial.h"
#include "platform/win32/panel_state.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace wintest;

// Each broken panel fails with a negative result and one line on stderr that
// names the file and the reason, as on Linux.
class BadPanelTest : public testing::TestWithParam<test::BadPanel> {};

TEST_P(BadPanelTest, FailsWithOneLineNamingFileAndReason) {
    const test::BadPanel &bad = GetParam();
    TemporaryFolder folder;
    const std::string path = folder.file("Kelvadro.uir");
    if (bad.make)
        writeFile(path, bad.make(shippedPanel()));
    RegisterCallbacks(kelvadro::callbacks, kelvadro::callbackCount);
    testing::internal::CaptureStderr();
    const int result = LoadPanel(0, path.c_str(), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, bad.result) << err;
    EXPECT_TRUE(test::ReportMatches(bad.line, bad.reason, "Kelvadro.uir", err))
        << "got:      " << err
        << "expected: " << test::ExpectedReport(bad.line, bad.reason, "Kelvadro.uir");
    if (result >= 0)
        DiscardPanel(result);
}

INSTANTIATE_TEST_SUITE_P(Files, BadPanelTest, testing::ValuesIn(test::kBadPanels),
                         [](const testing::TestParamInfo<test::BadPanel> &row) {
                             return rowName(row.param.name);
                         });

// At each bound the panel loads, one past it the file is refused with the
// bound in the reason, as on Linux.
class BoundPanelTest : public testing::TestWithParam<test::PanelAtBound> {};

TEST_P(BoundPanelTest, LoadsAtTheBoundAndIsRefusedOnePast) {
    const test::PanelAtBound &bound = GetParam();
    TemporaryFolder folder;
    const std::string path = folder.file("Kelvadro.uir");
    RegisterCallbacks(kelvadro::callbacks, kelvadro::callbackCount);
    writeFile(path, bound.at(shippedPanel()));
    testing::internal::CaptureStderr();
    const int loaded = LoadPanel(0, path.c_str(), 1);
    const std::string atBound = testing::internal::GetCapturedStderr();
    EXPECT_GT(loaded, 0) << atBound;
    if (loaded > 0)
        DiscardPanel(loaded);
    writeFile(path, bound.past(shippedPanel()));
    testing::internal::CaptureStderr();
    const int past = LoadPanel(0, path.c_str(), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(past, ENGINE_ERR_FORMAT);
    EXPECT_TRUE(test::ReportMatches(bound.line, bound.reason, "Kelvadro.uir", err))
        << "got:      " << err
        << "expected: " << test::ExpectedReport(bound.line, bound.reason, "Kelvadro.uir");
    if (past > 0)
        DiscardPanel(past);
}

INSTANTIATE_TEST_SUITE_P(Bounds, BoundPanelTest, testing::ValuesIn(test::kPanelsAtBounds),
                         [](const testing::TestParamInfo<test::PanelAtBound> &row) {
                             return rowName(row.param.name);
                         });

// Every whole number the panel reads, past 31 and past 32 bits, where a
// long has 32 bits: refused with the number the file writes.
class NumberPanelTest
    : public testing::TestWithParam<std::tuple<test::NumberPanel, const char *>> {};

TEST_P(NumberPanelTest, IsRefusedWithTheNumberAsWritten) {
    const auto &[panel, number] = GetParam();
    TemporaryFolder folder;
    const std::string path = folder.file("Kelvadro.uir");
    RegisterCallbacks(kelvadro::callbacks, kelvadro::callbackCount);
    writeFile(path, panel.make(shippedPanel(), number));
    testing::internal::CaptureStderr();
    const int result = LoadPanel(0, path.c_str(), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, panel.result);
    const std::string reason = test::NumberReason(panel, number);
    EXPECT_TRUE(test::ReportMatches(panel.line, reason, "Kelvadro.uir", err))
        << "got:      " << err
        << "expected: " << test::ExpectedReport(panel.line, reason, "Kelvadro.uir");
    if (result > 0)
        DiscardPanel(result);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, NumberPanelTest,
    testing::Combine(testing::ValuesIn(test::kNumberPanels), testing::ValuesIn(test::kWideNumbers)),
    [](const testing::TestParamInfo<std::tuple<test::NumberPanel, const char *>> &row) {
        return rowName(std::get<0>(row.param).name) + "_" + std::get<1>(row.param);
    });

// Each panel an integrator might draw loads and shows what the file says:
// on Linux, Qt shows it and the layout arithmetic is held to Qt's; here,
// each panel's own point is checked on the windows the engine made.
struct GoodCheck {
    const char *panel;
    std::function<void(int handle)> check;
};


// A child window of the panel by its text, or by its class and style bit.
HWND childByText(HWND panel, const std::string &text) {
    for (HWND child = GetWindow(panel, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (windowText(child) == text)
            return child;
    return nullptr;
}

HWND childByStyle(HWND panel, const char *cls, DWORD mask, DWORD style) {
    for (HWND child = GetWindow(panel, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (className(child) == cls && (DWORD(GetWindowLongPtrW(child, GWL_STYLE)) & mask) == style)
            return child;
    return nullptr;
}

LOGFONTW fontOf(HWND window) {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font;
}

int pointsToPixels(int points) {
    return MulDiv(points, int(engineDpiOf(nullptr)), 72);
}

// What a WM_CTLCOLOR* message gives a control: its brush's colour and the
// text colour set.
void colours(int handle, UINT message, HWND control, COLORREF *background, COLORREF *text) {
    HDC dc = GetDC(control);
    SetTextColor(dc, RGB(1, 2, 3));
    const LRESULT brush = SendMessageW(enginePanelWindow(handle), message,
                                       reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
    LOGBRUSH b{};
    if (brush)
        GetObjectW(reinterpret_cast<HBRUSH>(brush), sizeof b, &b);
    *background = brush ? b.lbColor : CLR_INVALID;
    *text = GetTextColor(dc);
    ReleaseDC(control, dc);
}

const GoodCheck kGoodChecks[] = {
    {"a first value for station 3",
     [](int handle) {
         // The file's value is the field's until the operator commits
         // another: the text it shows and what GetCtrlVal reads, as on Linux.
         float value = -1;
         EXPECT_EQ(GetCtrlVal(handle, 9, &value), 0);
         EXPECT_EQ(value, 12.5f);
         EXPECT_EQ(windowText(engineControlWindow(handle, 9)), "12.5");
         EXPECT_EQ(engineFieldMark(engineControlWindow(handle, 9)), FieldMark::None);
     }},
    {"station 10 not fitted",
     [](int handle) {
         HWND station10 = engineControlWindow(handle, 2);
         EXPECT_FALSE(IsWindowEnabled(station10)) << "a station not fitted cannot be typed into";
         EXPECT_NE(GetNextDlgTabItem(enginePanelWindow(handle), engineControlWindow(handle, 3),
                                     FALSE),
                   station10)
             << "nor reached by Tab";
         EXPECT_TRUE(IsWindowEnabled(engineControlWindow(handle, 3)));
     }},
    {"a 16 pt font for gloves",
     [](int handle) {
         for (int id : {2, 12, 13})
             EXPECT_EQ(std::abs(fontOf(engineControlWindow(handle, id)).lfHeight),
                       pointsToPixels(16))
                 << "control " << id << " takes the form's font";
     }},
    {"a bold heading",
     [](int handle) {
         HWND heading = childByText(enginePanelWindow(handle), "Line 3: furnace zones");
         ASSERT_NE(heading, nullptr) << "plain text, no tags";
         EXPECT_EQ(fontOf(heading).lfWeight, FW_BOLD);
         EXPECT_EQ(std::abs(fontOf(heading).lfHeight), pointsToPixels(12));
         EXPECT_EQ(GetWindowLongPtrW(heading, GWL_STYLE) & SS_TYPEMASK, SS_CENTER);
         EXPECT_NE(fontOf(engineControlWindow(handle, 12)).lfWeight, FW_BOLD)
             << "its font is its own";
     }},
    {"the shipped panel written in Korean",
     [](int handle) {
         EXPECT_EQ(windowText(engineControlWindow(handle, 12)), "열기(&O)");
         HWND label = childByText(enginePanelWindow(handle), "스테이션 &4");
         ASSERT_NE(label, nullptr) << "the file's own text, as it stands";
         // Measured in the label's own font: Hangul is not cut off.
         HDC dc = GetDC(label);
         HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(label, WM_GETFONT, 0, 0)));
         const std::wstring text = engineWide("스테이션 4");
         SIZE size{};
         GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
         SelectObject(dc, old);
         ReleaseDC(label, dc);
         const RECT r = rectOf(label);
         EXPECT_GE(r.right - r.left, size.cx);
     }},
    {"a plain label that shows its tags",
     [](int handle) {
         HWND label = childByText(enginePanelWindow(handle), "<b> is shown as it is");
         ASSERT_NE(label, nullptr);
         EXPECT_TRUE(GetWindowLongPtrW(label, GWL_STYLE) & SS_NOPREFIX)
             << "a label with no buddy shows '&' as it is, as Qt's does";
     }},
    {"a frame for the stations",
     [](int handle) {
         HWND frame = childByStyle(enginePanelWindow(handle), "Static", SS_TYPEMASK, SS_ETCHEDFRAME);
         ASSERT_NE(frame, nullptr);
         const RECT box = rectOf(frame);
         for (int id = 2; id <= 11; ++id) {
             const RECT r = rectOf(engineControlWindow(handle, id));
             EXPECT_TRUE(r.left > box.left && r.right < box.right && r.top > box.top &&
                         r.bottom < box.bottom)
                 << "field " << id << " inside the frame";
         }
     }},
    {"lines between port and stations",
     [](int handle) {
         const win32panel::Panel *p = win32panel::enginePanelOf(handle);
         const FormWidget *named = FormFind(p->form->top, "line");
         ASSERT_NE(named, nullptr);
         HWND line = p->windows.at(named);
         ASSERT_NE(line, nullptr);
         const RECT r = rectOf(line);
         EXPECT_EQ(r.bottom - r.top, MulDiv(3, int(engineDpiOf(nullptr)), 96)) << "as Qt's line";
         EXPECT_GT(r.top, rectOf(engineControlWindow(handle, 12)).bottom) << "below the Open row";
         EXPECT_LT(r.bottom, rectOf(engineControlWindow(handle, 11)).top) << "above the stations";
     }},
    {"an empty grid row left behind",
     [](int handle) {
         auto top = [&](int station) { return rectOf(engineControlWindow(handle, 12 - station)).top; };
         EXPECT_EQ(top(5) - top(4), top(4) - top(3)) << "an empty row takes no room";
         HWND box = childByText(enginePanelWindow(handle), "Station values");
         ASSERT_NE(box, nullptr);
         EXPECT_LT(rectOf(engineControlWindow(handle, 7)).bottom, rectOf(box).bottom)
             << "station 5 stays in its group box";
     }},
    {"a heading across the grid, stretch and minimum sizes",
     [](int handle) {
         HWND note = childByText(enginePanelWindow(handle), "Values in tenths of a degree");
         ASSERT_NE(note, nullptr);
         EXPECT_GT(rectOf(note).top, rectOf(engineControlWindow(handle, 7)).bottom);
         EXPECT_GT(rectOf(engineControlWindow(handle, 2)).right - rectOf(engineControlWindow(handle, 2)).left,
                   rectOf(engineControlWindow(handle, 7)).right - rectOf(engineControlWindow(handle, 7)).left)
             << "column 3 stretches twice as much as column 1";
     }},
    {"styled station fields",
     [](int handle) {
         COLORREF background, text;
         colours(handle, WM_CTLCOLOREDIT, engineControlWindow(handle, 8), &background, &text);
         EXPECT_EQ(background, RGB(0xff, 0xff, 0xe0));
         EXPECT_EQ(std::abs(fontOf(engineControlWindow(handle, 8)).lfHeight), pointsToPixels(18));
         HWND label = childByText(enginePanelWindow(handle), "&Port");
         ASSERT_NE(label, nullptr);
         colours(handle, WM_CTLCOLORSTATIC, label, &background, &text);
         EXPECT_EQ(text, RGB(0, 0, 0x80)) << "navy";
         EXPECT_EQ(fontOf(label).lfWeight, FW_BOLD);
         colours(handle, WM_CTLCOLORSTATIC, childByText(enginePanelWindow(handle), "Station &1"),
                 &background, &text);
         EXPECT_EQ(text, GetSysColor(COLOR_WINDOWTEXT))
             << "a label the sheet does not reach has the system's colour";
     }},
    {"size limits and spacing",
     [](int handle) {
         const RECT open = rectOf(engineControlWindow(handle, 12));
         EXPECT_GE(open.bottom - open.top, MulDiv(40, int(engineDpiOf(nullptr)), 96));
         const RECT station3 = rectOf(engineControlWindow(handle, 9));
         EXPECT_LE(station3.right - station3.left, MulDiv(90, int(engineDpiOf(nullptr)), 96));
         EXPECT_EQ(rectOf(childByText(enginePanelWindow(handle), "&Port")).left,
                   MulDiv(20, int(engineDpiOf(nullptr)), 96));
     }},
    {"a fixed gap before the Open button",
     [](int handle) {
         const int gap = rectOf(engineControlWindow(handle, 12)).left -
                         rectOf(engineControlWindow(handle, 13)).right;
         // A spacer takes no spacing of its own, as in Qt: one between the
         // ring and the gap.
         EXPECT_EQ(gap, MulDiv(40 + 6, int(engineDpiOf(nullptr)), 96));
     }},
    {"laid out by hand",
     [](int handle) {
         auto at = [](int v) { return MulDiv(v, int(engineDpiOf(nullptr)), 96); };
         const RECT open = rectOf(engineControlWindow(handle, 12));
         EXPECT_EQ(open.left, at(300));
         EXPECT_EQ(open.top, at(10));
         EXPECT_EQ(open.right - open.left, at(110));
         const RECT station7 = rectOf(engineControlWindow(handle, 5));
         EXPECT_EQ(station7.left, at(10 + 85 + 200)) << "inside the group box, by its geometry";
         EXPECT_EQ(station7.top, at(50 + 30 + 40));
         RECT client;
         GetClientRect(enginePanelWindow(handle), &client);
         EXPECT_EQ(client.right, at(430)) << "the window is the form's size";
         // Moved to a 192 DPI screen: every rectangle of the file doubled.
         moveToDoubleDpi(enginePanelWindow(handle));
         auto at192 = [](int v) { return MulDiv(v, 192, 96); };
         const RECT open192 = rectOf(engineControlWindow(handle, 12));
         EXPECT_EQ(open192.left, at192(300));
         EXPECT_EQ(open192.top, at192(10));
         EXPECT_EQ(open192.right - open192.left, at192(110));
         const RECT station7at192 = rectOf(engineControlWindow(handle, 5));
         EXPECT_EQ(station7at192.left, at192(10 + 85 + 200));
         EXPECT_EQ(station7at192.top, at192(50 + 30 + 40));
     }},
    {"stations in a form layout",
     [](int handle) {
         int previous = -1;
         for (int station = 1; station <= 10; ++station) {
             SCOPED_TRACE(station);
             const RECT field = rectOf(engineControlWindow(handle, 12 - station));
             const std::string n = std::to_string(station);
             HWND label = childByText(enginePanelWindow(handle),
                                      "Station " + (station < 10 ? "&" + n : std::string("1&0")));
             ASSERT_NE(label, nullptr);
             const RECT l = rectOf(label);
             EXPECT_LT(l.right, field.left) << "the label beside its field";
             EXPECT_TRUE(l.top < (field.top + field.bottom) / 2 && l.bottom > (field.top + field.bottom) / 2)
                 << "on the field's row";
             EXPECT_GT(field.top, previous) << "below the station before";
             previous = field.bottom;
             EXPECT_EQ(field.left, rectOf(engineControlWindow(handle, 11)).left) << "one field column";
         }
     }},
    {"a form with labels at the right, fields at their size and a note across",
     [](int handle) {
         HWND window = enginePanelWindow(handle);
         const RECT first = rectOf(childByText(window, "Station &1"));
         const RECT tenth = rectOf(childByText(window, "Station 1&0"));
         EXPECT_EQ(first.right, tenth.right) << "labels end at one edge";
         EXPECT_EQ(std::abs(fontOf(childByText(window, "Station 1&0")).lfHeight), pointsToPixels(14))
             << "its own, larger font";
         HWND note = childByText(window, "Values in tenths of a degree");
         ASSERT_NE(note, nullptr);
         EXPECT_GT(rectOf(note).top, rectOf(engineControlWindow(handle, 2)).bottom);
         EXPECT_LE(rectOf(note).left, tenth.left) << "across both columns";
         const RECT field = rectOf(engineControlWindow(handle, 11));
         EXPECT_GE(field.left - first.right, MulDiv(6, int(engineDpiOf(nullptr)), 96))
             << "the spacing between the columns";
     }},
    {"stations on two pages",
     [](int handle) {
         HWND tabs = childByText(enginePanelWindow(handle), "");
         for (HWND w = GetWindow(enginePanelWindow(handle), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
             if (className(w) == "SysTabControl32")
                 tabs = w;
         ASSERT_EQ(className(tabs), "SysTabControl32");
         EXPECT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 2);
         EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 0);
         auto shown = [&](int station) {
             return (GetWindowLongPtrW(engineControlWindow(handle, 12 - station), GWL_STYLE) & WS_VISIBLE) != 0;
         };
         EXPECT_TRUE(shown(1) && shown(5));
         EXPECT_FALSE(shown(6) || shown(10)) << "the second page is not shown";
         const RECT one = rectOf(engineControlWindow(handle, 11)), six = rectOf(engineControlWindow(handle, 6));
         EXPECT_EQ(one.top, six.top) << "each page has the same place";
         RECT area = rectOf(tabs);
         SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
         EXPECT_TRUE(one.left > area.left && one.top > area.top && one.right < area.right)
             << "the fields are on the page, below the tabs";
     }},
    {"a palette on a label and on the stations' box",
     [](int handle) {
         COLORREF background, text;
         colours(handle, WM_CTLCOLOREDIT, engineControlWindow(handle, 8), &background, &text);
         EXPECT_EQ(background, RGB(0xff, 0xff, 0xe0)) << "Base, from the group box";
         EXPECT_EQ(text, RGB(0x80, 0, 0)) << "Text, from the group box";
         HWND label = childByText(enginePanelWindow(handle), "&Port");
         ASSERT_NE(label, nullptr);
         colours(handle, WM_CTLCOLORSTATIC, label, &background, &text);
         EXPECT_EQ(text, RGB(0, 0, 0x80)) << "WindowText";
         colours(handle, WM_CTLCOLORSTATIC, childByText(enginePanelWindow(handle), "Station &1"),
                 &background, &text);
         EXPECT_EQ(text, GetSysColor(COLOR_WINDOWTEXT))
             << "a label takes no Text: it has the system's colour";
     }},
    {"group boxes inside each other",
     [](int handle) {
         const RECT outer = rectOf(childByText(enginePanelWindow(handle), "Line 3"));
         const RECT inner = rectOf(childByText(enginePanelWindow(handle), "Station values"));
         EXPECT_TRUE(inner.left > outer.left && inner.top > outer.top && inner.right < outer.right &&
                     inner.bottom < outer.bottom)
             << "the stations' box inside the line's";
         const RECT field = rectOf(engineControlWindow(handle, 2));
         EXPECT_TRUE(field.right < inner.right && field.bottom < inner.bottom);
     }},
};

class GoodPanelTest : public testing::TestWithParam<test::GoodPanel> {};

TEST_P(GoodPanelTest, ShowsWhatTheFileSays) {
    const test::GoodPanel &good = GetParam();
    TemporaryFolder folder;
    std::string err;
    const int handle = loadPanelText(folder, good.make(shippedPanel()), &err);
    ASSERT_GT(handle, 0) << err;
    EXPECT_EQ(err, "");
    RECT client;
    GetClientRect(enginePanelWindow(handle), &client);
    std::vector<RECT> fields;
    for (int id = 2; id <= 13; ++id) {
        SCOPED_TRACE(id);
        HWND control = engineControlWindow(handle, id);
        ASSERT_NE(control, nullptr);
        // On a page not shown: it has the place of one shown.
        if (!(GetWindowLongPtrW(control, GWL_STYLE) & WS_VISIBLE))
            continue;
        const RECT r = rectOf(control);
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom)
            << "inside the window";
        for (const RECT &other : fields) {
            RECT both;
            EXPECT_FALSE(IntersectRect(&both, &r, &other)) << "control " << id << " overlaps";
        }
        fields.push_back(r);
    }
    // The widgets sit to each other as Qt shows them on Linux.
    std::map<std::string, test::ControlRect> widgets;
    const win32panel::Panel *p = win32panel::enginePanelOf(handle);
    const std::map<std::string, std::string> parents = test::ArrangementParents(*p->form);
    for (const auto &[widget, made] : p->windows) {
        if (!made || !test::InArrangement(*widget) ||
            !(GetWindowLongPtrW(made, GWL_STYLE) & WS_VISIBLE))
            continue;
        const RECT r = rectOf(made);
        widgets[widget->name] = {int(r.left), int(r.top), int(r.right), int(r.bottom),
                                 parents.at(widget->name)};
    }
    EXPECT_EQ(test::Arrangement(widgets), test::ReadArrangements(KELVADRO_ARRANGEMENTS)[good.name]);
    for (const GoodCheck &c : kGoodChecks)
        if (std::string(c.panel) == good.name)
            c.check(handle);
    DiscardPanel(handle);
    pump();
}

INSTANTIATE_TEST_SUITE_P(Files, GoodPanelTest, testing::ValuesIn(test::kGoodPanels),
                         [](const testing::TestParamInfo<test::GoodPanel> &row) {
                             return rowName(row.param.name);
                         });

// What the program's callbacks were asked, in order.
struct Commit {
    int control;
    float value;
};
std::vector<Commit> commits;

int recordCommit(int panel, int control, int event, void *, int, int) {
    if (event == EVENT_COMMIT) {
        float value = -1;
        GetCtrlVal(panel, control, &value);
        commits.push_back({control, value});
        SetCtrlAttribute(panel, control, ATTR_SEND_STATE, SEND_STATE_SENT);
    }
    return 0;
}

int ignorePanel(int, int, void *, int, int) {
    return 0;
}

const CallbackEntry kRecording[] = {
    {"SetNum", recordCommit, nullptr},
    {"cmdCom", recordCommit, nullptr},
    {"pnl", nullptr, ignorePanel},
};

class PanelTest : public testing::Test {
  protected:
    void SetUp() override {
        commits.clear();
        RegisterCallbacks(kRecording, 3);
        handle_ = LoadPanel(0, "Kelvadro.uir", 1);
        ASSERT_GT(handle_, 0);
        DisplayPanel(handle_);
        pump(50);
    }
    void TearDown() override {
        if (handle_ > 0)
            DiscardPanel(handle_);
        engineSetPortLister(nullptr);
        pump();
    }
    HWND field(int station) { return engineControlWindow(handle_, 12 - station); }
    void type(int station, const std::wstring &text) {
        SetFocus(field(station));
        SendMessageW(field(station), EM_SETSEL, 0, -1);
        for (wchar_t c : text)
            SendMessageW(field(station), WM_CHAR, c, 1);
        pump();
    }
    // A key as Windows sends it; a held key repeats with bit 30 set.
    void key(int station, WPARAM vk, bool repeat = false) {
        const LPARAM l = 1 | (repeat ? (1 << 30) : 0);
        SendMessageW(field(station), WM_KEYDOWN, vk, l);
        SendMessageW(field(station), WM_KEYUP, vk, l | (1u << 31) | (1 << 30));
        pump();
    }
    int handle_ = -1;
};

TEST_F(PanelTest, ControlsAreFoundByTheirIds) {
    HWND panel = enginePanelWindow(handle_);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(windowText(panel), "Kelvadro");
    for (int id = 2; id <= 13; ++id) {
        SCOPED_TRACE(id);
        HWND control = GetDlgItem(panel, id);
        ASSERT_NE(control, nullptr) << "automation finds each control by its ID";
        EXPECT_EQ(control, engineControlWindow(handle_, id));
        EXPECT_EQ(GetDlgCtrlID(control), id);
        EXPECT_EQ(className(control), id <= 11 ? "Edit" : id == 12 ? "Button" : "ComboBox");
        RECT r;
        GetWindowRect(control, &r);
        EXPECT_GT(r.right - r.left, 20) << "laid out";
    }
    EXPECT_EQ(windowText(GetDlgItem(panel, 12)), "&Open");
    // The label right before a field in the tab order names it.
    EXPECT_EQ(windowText(GetWindow(field(4), GW_HWNDPREV)), "Station &4");
    EXPECT_EQ(GetNextDlgTabItem(panel, field(1), FALSE), field(2)) << "the file's tab order";
}

class FieldsTest : public PanelTest {};

TEST_F(FieldsTest, CommitsOnlyOnPurpose) {
    type(4, L"500");
    EXPECT_TRUE(commits.empty()) << "typing alone commits nothing";
    EXPECT_EQ(engineFieldMark(field(4)), FieldMark::Edited);
    key(4, VK_RETURN, true);
    EXPECT_TRUE(commits.empty()) << "an auto-repeated Enter commits nothing";
    key(4, VK_RETURN);
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(commits[0].control, 8);
    EXPECT_EQ(commits[0].value, 500.0f);
    EXPECT_EQ(engineFieldMark(field(4)), FieldMark::None);
    key(4, VK_RETURN);
    EXPECT_EQ(commits.size(), 2u) << "Enter again commits again";

    type(4, L"12.9");
    key(4, VK_ESCAPE);
    EXPECT_EQ(windowText(field(4)), "500") << "Escape puts back the committed text";
    EXPECT_EQ(engineFieldMark(field(4)), FieldMark::None);
    SetFocus(field(5));
    pump();
    EXPECT_EQ(commits.size(), 2u) << "leaving after Escape commits nothing";

    type(5, L"70000");
    key(5, VK_RETURN);
    EXPECT_EQ(commits.size(), 2u) << "a refused text commits nothing";
    EXPECT_EQ(windowText(field(5)), "70000") << "and stays for correction";
    EXPECT_EQ(engineFieldMark(field(5)), FieldMark::Refused);
    EXPECT_EQ(engineFieldNote(field(5)).rfind("Not sent: enter a number from 0 to 65535", 0), 0u);

    type(6, L"007");
    key(6, VK_UP);
    key(6, VK_NEXT);
    EXPECT_EQ(windowText(field(6)), "007") << "no stepping";
    SetFocus(field(7));
    EXPECT_EQ(commits.size(), 2u)
        << "nothing is committed while the focus moves: a commit may ask a question";
    pump();
    ASSERT_EQ(commits.size(), 3u) << "leaving after an edit commits, once the focus has moved";
    EXPECT_EQ(GetFocus(), field(7));
    EXPECT_EQ(commits[2].control, 6);
    EXPECT_EQ(commits[2].value, 7.0f);
    EXPECT_EQ(windowText(field(6)), "7") << "the number's shortest form";
}

// The same typed texts as on Linux, in locales with a comma, with digits of
// their own (typed in ASCII and in the locale's), each committed by Enter
// and by leaving the field, then sent again by Enter.
class DigitsTest : public PanelTest, public testing::WithParamInterface<const wchar_t *> {
  protected:
    void SetUp() override {
        engineSetFieldLocale(GetParam());
        PanelTest::SetUp();
    }
    void TearDown() override {
        PanelTest::TearDown();
        engineSetFieldLocale(nullptr);
    }
    // D and O in a row's text: the locale's decimal separator and another
    // one; with own, the locale's digits for the ASCII ones.
    static std::wstring spelled(const char *text, bool own = false) {
        const FieldLocale locale = engineFieldLocale();
        const std::wstring separator(locale.separator.begin(), locale.separator.end());
        std::wstring out;
        for (const char *c = text; *c; ++c) {
            if (*c == 'D')
                out += separator;
            else if (*c == 'O')
                out += separator == L"." ? L"," : L".";
            else if (own && *c >= '0' && *c <= '9')
                out += wchar_t(locale.zero + char32_t(*c - '0'));
            else
                out += wchar_t(*c);
        }
        return out;
    }
};

TEST_P(DigitsTest, SendsExactlyTheNumberTypedOrNothing) {
    const std::wstring name = GetParam();
    const bool ownDigits = engineFieldLocale().zero != U'0';
    EXPECT_EQ(ownDigits, name == L"ar-EG" || name == L"fa-IR") << "the same locales as on Linux";
    EXPECT_EQ(spelled("D") == L",", name == L"de-DE");
    int station = 1;
    for (const test::Typed &row : test::kTyped) {
        for (bool own : {false, true}) {
            if (own && !ownDigits)
                continue;
            for (bool byEnter : {true, false}) {
                const std::wstring typed = spelled(row.typed, own);
                SCOPED_TRACE(testing::Message() << "row \"" << row.typed << "\"" << (own ? " in own digits" : "")
                                                << (byEnter ? ", Enter" : ", left"));
                station = station % 9 + 1; // station 10 is left to leave to
                const std::size_t before = commits.size();
                // Emptied by a key first, as an operator would: an empty
                // text is a row of its own.
                type(station, L"\b");
                type(station, typed);
                EXPECT_EQ(engineWide(windowText(field(station))), typed) << "every key stays as typed";
                if (byEnter) {
                    key(station, VK_RETURN);
                } else {
                    SetFocus(field(10));
                    pump();
                }
                if (!row.data) {
                    EXPECT_EQ(commits.size(), before) << "a refused text commits nothing";
                    EXPECT_EQ(engineWide(windowText(field(station))), typed);
                    EXPECT_EQ(engineFieldNote(field(station)).rfind("Not sent: enter a number from 0 to 65535", 0), 0u);
                    continue;
                }
                ASSERT_EQ(commits.size(), before + 1);
                EXPECT_EQ(commits.back().control, 12 - station);
                EXPECT_EQ(long(commits.back().value), std::strtol(row.data, nullptr, 16));
                EXPECT_EQ(engineWide(windowText(field(station))),
                          spelled(row.shown ? row.shown : row.typed, ownDigits))
                    << "a committed number is shown in the locale's digits";
                key(station, VK_RETURN);
                ASSERT_EQ(commits.size(), before + 2) << "Enter again sends what the field shows";
                EXPECT_EQ(long(commits.back().value), std::strtol(row.data, nullptr, 16));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, DigitsTest,
                         testing::Values(L"en-US", L"de-DE", L"ko-KR", L"ar-EG", L"fa-IR"),
                         [](const testing::TestParamInfo<const wchar_t *> &row) {
                             return rowName(engineUtf8(row.param).c_str());
                         });

// The decimal separator is the panel's, read as it was made: a change in
// the system's regional settings leaves the value shown as it is and
// committable until the system says so (WM_SETTINGCHANGE, "intl"); then
// every field shows its value in the new locale, and a text being typed
// is judged by it. Seen failing with the separator read at each commit
// (the "12.5" shown was refused) and with the message ignored.
class LocaleChangeTest : public PanelTest {
  protected:
    void SetUp() override {
        engineSetFieldLocale(L"en-US");
        PanelTest::SetUp();
    }
    void TearDown() override {
        PanelTest::TearDown();
        engineSetFieldLocale(nullptr);
    }
};

TEST_F(LocaleChangeTest, TheValueShownStaysCommittableAndFollowsTheSystem) {
    type(4, L"12.5");
    key(4, VK_RETURN);
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(commits[0].value, 12.5f);
    type(5, L"3.25"); // typed, not committed

    engineSetFieldLocale(L"de-DE"); // the system's settings, not yet announced
    key(4, VK_RETURN);
    ASSERT_EQ(commits.size(), 2u) << "the 12.5 shown is sent again";
    EXPECT_EQ(commits[1].value, 12.5f);
    const FieldMark sent = engineFieldMark(field(4));

    HWND panel = enginePanelWindow(handle_);
    SendMessageW(panel, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"Environment"));
    EXPECT_EQ(windowText(field(4)), "12.5") << "another setting changes nothing";
    SendMessageW(panel, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
    EXPECT_EQ(windowText(field(4)), "12,5") << "the value in the new locale's words";
    EXPECT_EQ(engineFieldMark(field(4)), sent) << "its mark stays";
    EXPECT_EQ(windowText(field(5)), "3.25") << "a text being typed stays as typed";
    key(4, VK_RETURN);
    ASSERT_EQ(commits.size(), 3u);
    EXPECT_EQ(commits[2].value, 12.5f);
    key(5, VK_RETURN);
    EXPECT_EQ(commits.size(), 3u) << "3.25 is refused in the new locale";
    EXPECT_EQ(engineFieldNote(field(5)),
              "Not sent: enter a number from 0 to 65535, up to 2 decimals after \",\"");
    key(5, VK_ESCAPE);
    EXPECT_EQ(windowText(field(5)), "0") << "Escape puts back the value, in the new locale";
}

// A quit asked for before the loop runs ends the loop at once with its
// code; a timer ends a loop that missed it, with another.
TEST(EventLoop, AQuitBeforeTheLoopEndsItAtOnce) {
    const UINT_PTR timer = SetTimer(nullptr, 0, 2000, [](HWND, UINT, UINT_PTR, DWORD) {
        QuitUserInterface(-99);
    });
    EXPECT_EQ(QuitUserInterface(3), 0);
    EXPECT_EQ(RunUserInterface(), 3);
    KillTimer(nullptr, timer);
    pump();
}

// A quit asked for while a question's box is up (its own modal loop runs
// then) ends the box's loop, which posts the quit again for the event
// loop, which then ends with its code: Microsoft's rule for modal loops
// and WM_QUIT. Seen failing with the quit posted as a message of the
// engine's own, which the box's loop takes and drops: the box stayed up
// until the test's own timer closed it.
bool boxReturned = false;
bool boxOutlivedTheQuit = false;

VOID CALLBACK closeTheBox(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    if (HWND box = FindWindowW(L"#32770", L"Quit test")) {
        boxOutlivedTheQuit = true;
        SendMessageW(box, WM_COMMAND, IDOK, 0);
    }
}

VOID CALLBACK quitUnderTheBox(HWND, UINT, UINT_PTR timer, DWORD) {
    if (!FindWindowW(L"#32770", L"Quit test"))
        return; // not up yet
    KillTimer(nullptr, timer);
    QuitUserInterface(7);
    SetTimer(nullptr, 0, 1000, closeTheBox); // a box still up then is closed here
}

VOID CALLBACK askABox(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    SetTimer(nullptr, 0, 20, quitUnderTheBox);
    MessageBoxW(nullptr, L"Quit test", L"Quit test", MB_OK);
    boxReturned = true;
}

TEST(EventLoop, AQuitWhileABoxIsUpEndsTheBoxThenTheLoop) {
    boxReturned = boxOutlivedTheQuit = false;
    SetTimer(nullptr, 0, USER_TIMER_MINIMUM, askABox);
    const UINT_PTR timer = SetTimer(nullptr, 0, 5000, [](HWND, UINT, UINT_PTR, DWORD) {
        QuitUserInterface(-99);
    });
    EXPECT_EQ(RunUserInterface(), 7);
    EXPECT_TRUE(boxReturned);
    EXPECT_FALSE(boxOutlivedTheQuit) << "the box's loop gave way to the quit";
    KillTimer(nullptr, timer);
    pump(1100); // the closing timer, if set, is done with
}

// The dialog manager turns Enter and Escape into OK (ID 1) and Cancel (ID
// 2), and Ctrl+Break into Cancel too; a panel whose Open button has either
// ID must not be pressed by them. The engine's own loop takes the keys.
// Seen failing with the loop's filter removed (wine presses ID 2 on
// Escape) and with Ctrl+Break left out of it.
TEST(DialogKeys, EnterAndEscapePressNoControlByItsId) {
    for (const int id : {1, 2}) {
        SCOPED_TRACE(id);
        commits.clear();
        RegisterCallbacks(kRecording, 3);
        TemporaryFolder folder;
        const std::string path = folder.file("Kelvadro.uir");
        std::string text = shippedPanel();
        // Open takes the ID; the station field that had it takes Open's.
        const std::string from = "<number>" + std::to_string(id == 1 ? 11 : id) + "</number>";
        const std::string open = "<number>12</number>";
        text.replace(text.find(open), open.size(), "<number>99</number>");
        text.replace(text.find(from), from.size(), open);
        text.replace(text.find("<number>99</number>"), 19, "<number>" + std::to_string(id) + "</number>");
        writeFile(path, text);
        const int handle = LoadPanel(0, path.c_str(), 1);
        ASSERT_GT(handle, 0);
        DisplayPanel(handle);
        pump(50);
        HWND ring = engineControlWindow(handle, 13);
        HWND button = engineControlWindow(handle, id);
        ASSERT_EQ(className(button), "Button");
        auto press = [](HWND to, WPARAM vk) {
            throughTheLoop([to, vk] {
                PostMessageW(to, WM_KEYDOWN, vk, 1);
                PostMessageW(to, WM_KEYUP, vk, 1 | (1u << 31) | (1 << 30));
            });
        };
        const struct {
            WPARAM vk;
            const char *name;
        } keys[] = {{VK_ESCAPE, "Escape"}, {VK_RETURN, "Enter"}, {VK_CANCEL, "Ctrl+Break"}};
        for (const auto &k : keys) {
            SetFocus(ring);
            press(ring, k.vk);
            EXPECT_TRUE(commits.empty()) << k.name << " in the ring pressed the button with ID " << id;
        }
        SetFocus(button);
        press(button, VK_RETURN);
        EXPECT_TRUE(commits.empty()) << "Enter presses no button: a panel has no default one";
        press(button, VK_CANCEL);
        EXPECT_TRUE(commits.empty()) << "nor does Ctrl+Break";
        press(button, VK_SPACE);
        ASSERT_EQ(commits.size(), 1u) << "Space presses the focused button";
        EXPECT_EQ(commits[0].control, id);
        DiscardPanel(handle);
        pump();
    }
}

// Arrow keys on the Open button leave the focus there, as Qt's button
// ignores them: the dialog manager would move it through the controls up
// to the next WS_GROUP, which a panel file never sets. In a field and the
// ring they stay the control's own. Seen failing with arrows left to the
// dialog manager (the focus went to a station field).
TEST(DialogKeys, ArrowsOnTheButtonMoveNothing) {
    commits.clear();
    RegisterCallbacks(kRecording, 3);
    TemporaryFolder folder;
    const std::string path = folder.file("Kelvadro.uir");
    writeFile(path, shippedPanel());
    const int handle = LoadPanel(0, path.c_str(), 1);
    ASSERT_GT(handle, 0);
    DisplayPanel(handle);
    pump(50);
    HWND button = engineControlWindow(handle, 12);
    HWND station4 = engineControlWindow(handle, 8);
    SetWindowTextW(station4, L"123");
    SetFocus(station4);
    SetFocus(button);
    pump();
    commits.clear(); // the text set, committed on leaving
    const struct {
        WPARAM vk;
        const char *name;
    } arrows[] = {{VK_LEFT, "Left"}, {VK_RIGHT, "Right"}, {VK_UP, "Up"}, {VK_DOWN, "Down"}};
    for (const auto &arrow : arrows) {
        SCOPED_TRACE(arrow.name);
        SetFocus(button);
        throughTheLoop([&] {
            PostMessageW(button, WM_KEYDOWN, arrow.vk, 1);
            PostMessageW(button, WM_KEYUP, arrow.vk, 1 | (1u << 31) | (1 << 30));
        });
        EXPECT_EQ(GetFocus(), button) << "the focus stays on the button";
        SetFocus(station4);
        SendMessageW(station4, EM_SETSEL, 1, 1);
        throughTheLoop([&] {
            PostMessageW(station4, WM_KEYDOWN, arrow.vk, 1);
            PostMessageW(station4, WM_KEYUP, arrow.vk, 1 | (1u << 31) | (1 << 30));
        });
        EXPECT_EQ(GetFocus(), station4) << "the field keeps its arrows";
    }
    DWORD start = 0, end = 0;
    SetFocus(station4);
    SendMessageW(station4, EM_SETSEL, 1, 1);
    throughTheLoop([&] { PostMessageW(station4, WM_KEYDOWN, VK_RIGHT, 1); });
    SendMessageW(station4, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 2u) << "Right moved the field's caret";
    EXPECT_TRUE(commits.empty());
    DiscardPanel(handle);
    pump();
}

// The stations on two pages: Ctrl+PgDn and Ctrl+Tab turn them where the
// focus is in the tab widget, the focus going to the new page; a value
// typed on the page turned away is committed all the same; Alt and the
// mnemonic of a label on a page not shown brings that page and reaches
// the label's field; Alt and a tab's mnemonic turns to its page.
// One of the tests' good panels, loaded and shown, its commits recorded.
int showGoodPanel(TemporaryFolder &folder, const char *name) {
    commits.clear();
    RegisterCallbacks(kRecording, 3);
    const std::string path = folder.file("Kelvadro.uir");
    for (const test::GoodPanel &good : test::kGoodPanels)
        if (std::string(good.name) == name)
            writeFile(path, good.make(shippedPanel()));
    const int handle = LoadPanel(0, path.c_str(), 1);
    if (handle > 0) {
        DisplayPanel(handle);
        pump(50);
    }
    return handle;
}

TEST(TabPages, KeysTurnPagesAndReachFieldsOnPagesNotShown) {
    TemporaryFolder folder;
    const int handle = showGoodPanel(folder, "stations on two pages");
    ASSERT_GT(handle, 0);
    auto field = [&](int station) { return engineControlWindow(handle, 12 - station); };
    auto shown = [&](int station) { return IsWindowVisible(field(station)) != FALSE; };
    auto withControl = [](bool down) {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_CONTROL] = down ? 0x80 : 0;
        SetKeyboardState(keys);
    };
    auto key = [&](HWND to, WPARAM vk) {
        throughTheLoop([to, vk] {
            PostMessageW(to, WM_KEYDOWN, vk, 1);
            PostMessageW(to, WM_KEYUP, vk, 1 | (1u << 31) | (1 << 30));
        });
    };
    auto sysChar = [&](HWND to, wchar_t c) {
        throughTheLoop([to, c] { PostMessageW(to, WM_SYSCHAR, c, 1 << 29); });
    };

    SetFocus(field(2));
    SendMessageW(field(2), EM_SETSEL, 0, -1);
    throughTheLoop([&] { PostMessageW(field(2), WM_CHAR, L'7', 1); });
    withControl(true);
    key(field(2), VK_NEXT);
    withControl(false);
    EXPECT_TRUE(shown(6) && !shown(2)) << "Ctrl+PgDn turned to the second page";
    EXPECT_EQ(GetFocus(), field(6)) << "the focus on the new page's first field";
    ASSERT_EQ(commits.size(), 1u) << "the value typed on the page turned away";
    EXPECT_EQ(commits[0].control, 12 - 2);
    EXPECT_EQ(commits[0].value, 7.0f);

    withControl(true);
    key(field(6), VK_TAB);
    withControl(false);
    EXPECT_TRUE(shown(2) && !shown(6)) << "Ctrl+Tab turned back, round from the last page";
    EXPECT_EQ(GetFocus(), field(2)) << "the focus where it was on that page";

    sysChar(field(2), L'8');
    EXPECT_TRUE(shown(8)) << "Alt+8 brought the page of 'Station &8'";
    EXPECT_EQ(GetFocus(), field(8));

    sysChar(field(8), L'f');
    EXPECT_TRUE(shown(1)) << "Alt+F turned to '&First stations'";

    withControl(true);
    SetFocus(engineControlWindow(handle, 13));
    key(engineControlWindow(handle, 13), VK_NEXT);
    withControl(false);
    EXPECT_TRUE(shown(1)) << "Ctrl+PgDn in the ring, outside the tab widget, turns nothing";
    DiscardPanel(handle);
    pump();
}

// A held key (WM_KEYDOWN with bit 30, the key already down) stops at the
// first or last page; a press goes round: the shared rule, through the
// engine's loop. Seen failing with the repeat bit ignored.
TEST(TabPages, AHeldKeyStopsAtTheLastPage) {
    TemporaryFolder folder;
    const int handle = showGoodPanel(folder, "stations on two pages");
    ASSERT_GT(handle, 0);
    auto field = [&](int station) { return engineControlWindow(handle, 12 - station); };
    auto page = [&] { return IsWindowVisible(field(1)) ? 0 : 1; };
    auto setKeys = [](bool control, bool shift) {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_CONTROL] = control ? 0x80 : 0;
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(keys);
    };
    const struct {
        int from;
        WPARAM vk;
        bool shift;
        bool held;
        int to;
    } rows[] = {
        {1, VK_NEXT, false, true, 1},  {1, VK_NEXT, false, false, 0}, {0, VK_PRIOR, false, true, 0},
        {0, VK_PRIOR, false, false, 1}, {1, VK_TAB, false, true, 1},  {1, VK_TAB, false, false, 0},
        {0, VK_TAB, true, true, 0},    {0, VK_TAB, true, false, 1},  {0, VK_NEXT, false, true, 1},
        {1, VK_PRIOR, false, true, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << "from page " << row.from << ", key " << row.vk
                                        << (row.shift ? " with Shift" : "")
                                        << (row.held ? ", held" : ", pressed"));
        if (page() != row.from)
            throughTheLoop([&] { PostMessageW(field(2), WM_SYSCHAR, row.from ? L'l' : L'f', 1 << 29); });
        ASSERT_EQ(page(), row.from);
        HWND focus = field(row.from ? 6 : 1);
        SetFocus(focus);
        setKeys(true, row.shift);
        throughTheLoop([&] {
            PostMessageW(focus, WM_KEYDOWN, row.vk, 1 | (row.held ? 1 << 30 : 0));
        });
        setKeys(false, false);
        EXPECT_EQ(page(), row.to);
    }
    DiscardPanel(handle);
    pump();
}

// Alt and a tab's mnemonic in any script, the system's case folding
// comparing what is typed with the title: a capital in the title is
// reached by the small letter typed, and the other way round. Seen failing
// with the C library's towlower.
TEST(TabPages, MnemonicsFoldCaseAsTheSystemDoes) {
    TemporaryFolder folder;
    const int handle = showGoodPanel(folder, "stations on two pages");
    ASSERT_GT(handle, 0);
    auto field = [&](int station) { return engineControlWindow(handle, 12 - station); };
    HWND tabs = nullptr;
    for (HWND w = GetWindow(enginePanelWindow(handle), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        if (className(w) == "SysTabControl32")
            tabs = w;
    ASSERT_NE(tabs, nullptr);
    const struct {
        const wchar_t *title;
        wchar_t typed;
    } rows[] = {
        {L"&\u0414\u0430\u043b\u044c\u043d\u0438\u0435", L'\u0434'}, // Д typed as д
        {L"&\u0434\u0430\u043b\u044c\u043d\u0438\u0435", L'\u0414'}, // д typed as Д
        {L"&\u03a9 stations", L'\u03c9'},                                 // Ω typed as ω
        {L"&\u00c9tapes", L'\u00e9'},                                     // É typed as é
        {L"&Last stations", L'L'},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(engineUtf8(row.title));
        std::wstring title = row.title;
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = &title[0];
        SendMessageW(tabs, TCM_SETITEMW, 1, reinterpret_cast<LPARAM>(&item));
        throughTheLoop([&] { PostMessageW(field(2), WM_SYSCHAR, L'f', 1 << 29); });
        ASSERT_TRUE(IsWindowVisible(field(1)));
        SetFocus(field(1));
        throughTheLoop([&] { PostMessageW(field(1), WM_SYSCHAR, row.typed, 1 << 29); });
        EXPECT_TRUE(IsWindowVisible(field(6))) << "the tab's page came forward";
    }
    DiscardPanel(handle);
    pump();
}

// A station the file leaves out (disabled): Windows routes no keyboard to
// it, and keys that reach it anyway (posted to it, as a test or another
// program can) change and send nothing, as Qt's disabled field takes none.
TEST(DisabledStation, KeysPostedToItChangeAndSendNothing) {
    TemporaryFolder folder;
    const int handle = showGoodPanel(folder, "station 10 not fitted");
    ASSERT_GT(handle, 0);
    auto typeAndEnter = [&](HWND field) {
        SendMessageW(field, EM_SETSEL, 0, -1);
        throughTheLoop([field] {
            PostMessageW(field, WM_CHAR, L'5', 1);
            PostMessageW(field, WM_KEYDOWN, VK_RETURN, 1);
            PostMessageW(field, WM_CHAR, L'\r', 1);
            PostMessageW(field, WM_KEYUP, VK_RETURN, 1 | (1u << 31) | (1 << 30));
        });
    };
    HWND station10 = engineControlWindow(handle, 2);
    const std::string before = windowText(station10);
    typeAndEnter(station10);
    EXPECT_EQ(windowText(station10), before);
    EXPECT_TRUE(commits.empty()) << "nothing committed for a station left out";
    typeAndEnter(engineControlWindow(handle, 3));
    ASSERT_EQ(commits.size(), 1u) << "the station beside it still commits";
    EXPECT_EQ(commits[0].control, 3);
    EXPECT_EQ(commits[0].value, 5.0f);
    DiscardPanel(handle);
    pump();
}

// A field's text sits in the middle of its height, as Qt's does (an edit
// control draws a single line at the top): its client area is the line,
// with as much room above it as below. Seen failing with the client area
// left as the edit control makes it. It is the system's edit control, as
// screen readers and automation know it, subclassed: no class of the
// program's under its name.
TEST_F(FieldsTest, TextSitsInTheMiddleOfItsHeight) {
    for (int id = 2; id <= 11; ++id) {
        HWND field = engineControlWindow(handle_, id);
        EXPECT_EQ(className(field), "Edit");
        wchar_t real[32] = {};
        RealGetWindowClassW(field, real, 32);
        EXPECT_EQ(lstrcmpiW(real, L"Edit"), 0) << engineUtf8(real);
        const HMODULE classModule =
            reinterpret_cast<HMODULE>(GetClassLongPtrW(field, GCLP_HMODULE));
        EXPECT_NE(classModule, GetModuleHandleW(nullptr))
            << "field " << id << " is the system's edit control, subclassed, not a class of the "
                                 "program's under its name";
        RECT window, client;
        GetWindowRect(field, &window);
        GetClientRect(field, &client);
        MapWindowPoints(field, HWND_DESKTOP, reinterpret_cast<POINT *>(&client), 2);
        const LONG above = client.top - window.top, below = window.bottom - client.bottom;
        EXPECT_LE(std::abs(above - below), 1) << "field " << id << ": " << above << " above, "
                                              << below << " below";
        HDC dc = GetDC(field);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(field, WM_GETFONT, 0, 0)));
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(field, dc);
        EXPECT_LE(client.bottom - client.top, metrics.tmHeight + 1)
            << "field " << id << ": the client area is the line, not the whole inside";
    }
}

// What the panel said to screen readers, in order (a null text: cleared).
struct Said {
    HWND control;
    bool description;
    std::string text;
    bool cleared;
};
std::vector<Said> said;

void recordSaid(HWND control, bool description, const wchar_t *text) {
    said.push_back({control, description, text ? engineUtf8(text) : std::string(), !text});
}

// Names wait for the first reader's question, which loads COM; wine cannot
// show a reader, so the test is that the panel says nothing before anyone
// asks, says every name the file gives once the control or its panel is
// asked, and a field's mark at once after that.
TEST(Accessibility, NamesAreSaidWhenAReaderFirstAsks) {
    RegisterCallbacks(kRecording, 3);
    for (const bool askPanel : {false, true}) {
        SCOPED_TRACE(askPanel ? "the panel asked" : "a field asked");
        said.clear();
        const EngineAnnotator system = engineSetAnnotator(recordSaid);
        const int handle = LoadPanel(0, "Kelvadro.uir", 1);
        ASSERT_GT(handle, 0);
        DisplayPanel(handle);
        pump(50);
        EXPECT_TRUE(said.empty()) << "nothing said before a reader asks";

        HWND station4 = engineControlWindow(handle, 8);
        SendMessageW(askPanel ? enginePanelWindow(handle) : station4, WM_GETOBJECT, 0, OBJID_CLIENT);
        std::map<HWND, std::string> names;
        for (const Said &s : said)
            if (!s.description)
                names[s.control] = s.text;
        EXPECT_EQ(names.size(), 11u) << "every name in the file";
        EXPECT_EQ(names[station4], "Station 4");
        EXPECT_EQ(names[engineControlWindow(handle, 12)], "Open");

        said.clear();
        SetFocus(station4);
        SendMessageW(station4, EM_SETSEL, 0, -1);
        SendMessageW(station4, WM_CHAR, L'7', 1);
        pump();
        ASSERT_EQ(said.size(), 1u) << "a mark is said as it shows";
        EXPECT_TRUE(said[0].description);
        EXPECT_EQ(said[0].text, engineFieldNote(station4));
        SendMessageW(station4, WM_KEYDOWN, VK_ESCAPE, 1);
        pump();
        ASSERT_EQ(said.size(), 2u);
        EXPECT_TRUE(said[1].cleared) << "and taken back as it goes";

        DiscardPanel(handle);
        pump();
        engineSetAnnotator(system);
    }
}

TEST_F(PanelTest, DimmingMakesAControlInoperable) {
    HWND open = engineControlWindow(handle_, 12);
    EXPECT_EQ(SetCtrlAttribute(handle_, 12, ATTR_DIMMED, 1), 0);
    EXPECT_FALSE(IsWindowEnabled(open));
    EXPECT_EQ(SetCtrlAttribute(handle_, 12, ATTR_DIMMED, 0), 0);
    EXPECT_TRUE(IsWindowEnabled(open));
    EXPECT_EQ(SetCtrlAttribute(handle_, 40, ATTR_DIMMED, 1), ENGINE_ERR_CONTROL);
    EXPECT_EQ(SetCtrlAttribute(handle_, 12, ATTR_SEND_STATE, SEND_STATE_SENT), ENGINE_ERR_TYPE);
}

// Resized, the panel lays itself out again, never below its minimum.
TEST_F(PanelTest, FollowsItsSizeDownToAMinimum) {
    HWND panel = enginePanelWindow(handle_);
    auto width = [](HWND window) {
        RECT r;
        GetWindowRect(window, &r);
        return r.right - r.left;
    };
    const int before = width(field(4));
    RECT r;
    GetWindowRect(panel, &r);
    SetWindowPos(panel, nullptr, 0, 0, (r.right - r.left) + 200, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    pump();
    EXPECT_EQ(width(field(4)), before + 100) << "the two field columns share the extra width";
    MINMAXINFO limits{};
    SendMessageW(panel, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_GT(limits.ptMinTrackSize.x, 200);
    EXPECT_LE(limits.ptMinTrackSize.x, r.right - r.left);
    EXPECT_GT(limits.ptMinTrackSize.y, 150);
}

// Moved to a monitor of twice the DPI: the system's font at that DPI, and
// every control measured and placed anew, none over another.
TEST_F(PanelTest, FollowsTheDpiItIsShownAt) {
    HWND panel = enginePanelWindow(handle_);
    auto fontHeight = [&] {
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(field(4), WM_GETFONT, 0, 0)), sizeof font,
                   &font);
        return std::abs(font.lfHeight);
    };
    auto height = [&](HWND window) {
        RECT r;
        GetWindowRect(window, &r);
        return r.bottom - r.top;
    };
    auto dropped = [&] {
        RECT r{};
        SendMessageW(engineControlWindow(handle_, 13), CB_GETDROPPEDCONTROLRECT, 0,
                     reinterpret_cast<LPARAM>(&r));
        return int(r.bottom - r.top);
    };
    const int font96 = fontHeight();
    const int field96 = height(field(4));
    const int dropped96 = dropped();
    const LONG suggestedWidth = moveToDoubleDpi(panel);
    EXPECT_NEAR(fontHeight(), 2 * font96, 2) << "the message font at 192 DPI";
    EXPECT_NEAR(dropped(), 2 * dropped96, 30) << "the ring's open list, scaled too";
    EXPECT_NEAR(height(field(4)), 2 * field96, 4);
    std::vector<RECT> rects;
    for (int id = 2; id <= 13; ++id) {
        RECT r;
        GetWindowRect(engineControlWindow(handle_, id), &r);
        if (id == 13)
            r.bottom = r.top + height(field(4)); // a drop-down list's window holds its list
        for (const RECT &other : rects) {
            RECT both;
            EXPECT_FALSE(IntersectRect(&both, &r, &other)) << "control " << id << " overlaps";
        }
        rects.push_back(r);
    }
    RECT after;
    GetWindowRect(panel, &after);
    EXPECT_EQ(after.right - after.left, suggestedWidth);
}

std::vector<std::string> fakePorts;
std::vector<std::string> listFakePorts() {
    return fakePorts;
}

class RingTest : public PanelTest {
  protected:
    void SetUp() override {
        engineSetPortLister(listFakePorts);
        fakePorts = {"COM10", "COM2", "COM1"};
        PanelTest::SetUp();
        waitForListing();
    }
    HWND ring() { return engineControlWindow(handle_, 13); }
    std::vector<std::string> items() {
        std::vector<std::string> out;
        const int n = int(SendMessageW(ring(), CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            std::string label;
            GetLabelFromIndex(handle_, 13, i, &label);
            out.push_back(label);
        }
        return out;
    }
    void waitForListing() {
        for (int i = 0; i < 200 && items().size() < 3; ++i)
            pump(5);
    }
};

TEST_F(RingTest, ListsThePortsNaturallyAndKeepsTheSelection) {
    using Items = std::vector<std::string>;
    EXPECT_EQ(items(), (Items{"COM1", "COM2", "COM10"}));
    SendMessageW(ring(), CB_SETCURSEL, 2, 0);

    // Listed again when the list drops down; applied when it closes.
    fakePorts = {"COM3", "COM2"};
    SendMessageW(ring(), CB_SHOWDROPDOWN, TRUE, 0);
    for (int i = 0; i < 200 && !engineRingListingWaits(ring()); ++i)
        pump(5);
    EXPECT_TRUE(engineRingListingWaits(ring()));
    EXPECT_EQ(items(), (Items{"COM1", "COM2", "COM10"})) << "no row moves under the open list";
    SendMessageW(ring(), CB_SHOWDROPDOWN, FALSE, 0);
    pump(20);
    EXPECT_EQ(items(), (Items{"COM2", "COM3", "COM10"}));
    int index = -1;
    std::string label;
    GetCtrlIndex(handle_, 13, &index);
    GetLabelFromIndex(handle_, 13, index, &label);
    EXPECT_EQ(label, "COM10") << "the selected port stays selected after it went";
    EXPECT_EQ(engineRingNote(ring()),
              "COM10 is not there now: the adapter is unplugged, or its monitor ended");
    int value = 0;
    GetCtrlVal(handle_, 13, &value);
    EXPECT_EQ(value, 3);
}

// The questions, read back from the box Windows shows, and answered No.
std::string wanted; // the title of the box to answer
std::string asked;  // what it said

VOID CALLBACK answerNo(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND box = FindWindowW(L"#32770", engineWide(wanted).c_str());
    if (!box)
        return;
    KillTimer(nullptr, timer);
    asked = windowText(GetDlgItem(box, 0xFFFF));
    SendMessageW(box, WM_COMMAND, IDNO, 0);
}

std::string answeringNo(const char *title, const std::function<void()> &ask) {
    wanted = title;
    asked.clear();
    SetTimer(nullptr, 0, 50, answerNo);
    ask();
    return asked;
}

TEST(Questions, TheExitQuestionAsksInKoreanAndNoKeepsThePanel) {
    RegisterCallbacks(kelvadro::callbacks, kelvadro::callbackCount);
    const int handle = LoadPanel(0, "Kelvadro.uir", 1);
    ASSERT_GT(handle, 0);
    DisplayPanel(handle);
    EXPECT_EQ(answeringNo("주의!",
                          [&] { SendMessageW(enginePanelWindow(handle), WM_CLOSE, 0, 0); }),
              "프로그램을 종료하시겠습니까?");
    EXPECT_TRUE(IsWindowVisible(enginePanelWindow(handle))) << "No keeps the panel";
    DiscardPanel(handle);
}

// Open on a port that is not there: the question exactly, the reason
// beneath it, and No leaves the connection closed.
TEST(Questions, AFailedOpenAsksWithTheReasonBeneath) {
    TemporaryFolder folder;
    const std::string path = folder.file("Kelvadro.uir");
    std::string text = shippedPanel();
    const std::string anchor = "<widget class=\"QComboBox\" name=\"portRing\">\n";
    text.replace(text.find(anchor), anchor.size(),
                 anchor + "<item><property name=\"text\"><string>COM199</string></property>"
                          "</item>\n");
    writeFile(path, text);
    RegisterCallbacks(kelvadro::callbacks, kelvadro::callbackCount);
    kelvadro::panelHandle = LoadPanel(0, path.c_str(), 1);
    ASSERT_GT(kelvadro::panelHandle, 0);
    kelvadro::popen = 0;
    DisplayPanel(kelvadro::panelHandle);
    HWND open = engineControlWindow(kelvadro::panelHandle, 12);
    testing::internal::CaptureStderr();
    const std::string question =
        answeringNo("Error!!", [&] { SendMessageW(open, BM_CLICK, 0, 0); });
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(question, "Comport Initialize error!\n Retry?\n\nCOM199: not found: the adapter is "
                        "unplugged, or the name is wrong");
    EXPECT_EQ(kelvadro::popen, 0);
    EXPECT_TRUE(IsWindowEnabled(open)) << "No leaves the Open button usable";
    DiscardPanel(kelvadro::panelHandle);
}

// Wine opens a COM port twice without complaint, so a line held by another
// program cannot be shown there: the reason for each refusal Windows gives
// is checked here instead, from its code.
TEST(LineReasons, EachRefusalInTheOperatorsWords) {
    struct Case {
        DWORD error;
        const char *reason;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, "not found: the adapter is unplugged, or the name is wrong"},
        {ERROR_PATH_NOT_FOUND, "not found: the adapter is unplugged, or the name is wrong"},
        {ERROR_ACCESS_DENIED, "busy: another program holds it"},
        {ERROR_SHARING_VIOLATION, "busy: another program holds it"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(engineOpenFailure(c.error), c.reason);
    }
    // Anything else in Windows' own words, never empty.
    EXPECT_FALSE(engineOpenFailure(ERROR_GEN_FAILURE).empty());
    const std::string general = engineOpenFailure(ERROR_GEN_FAILURE);
    EXPECT_TRUE(general == "A device attached to the system is not functioning" ||
                general == "General failure")
        << "Windows' words (or wine's), without the full stop: " << general;
}

// A port that is not there: the open fails with its reason, and a second
// open of the same number after it is still possible.
TEST(LineReasons, AMissingPortSaysSo) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(OpenComConfig(3, "COM199", 9600, 0, 8, 1, 512, 512), ENGINE_ERR_DEVICE);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(ComErrorText(3), "COM199: not found: the adapter is unplugged, or the name is wrong");
    EXPECT_EQ(ComWrt(3, "x", 1), ENGINE_ERR_PORT) << "nothing was opened";
}

// A Korean user (the test run with LANG=ko_KR.UTF-8): the program's texts
// and the panel's labels in Korean, from the same translation file as on
// Linux; the texts the panel file marks as not to translate stay.
TEST(Language, ThePanelSpeaksTheUsersLanguage) {
    const char *expected = std::getenv("KELVADRO_EXPECT_LANGUAGE");
    if (!expected || std::string(expected) != "ko")
        GTEST_SKIP() << "run with LANG=ko_KR.UTF-8 and KELVADRO_EXPECT_LANGUAGE=ko";
    RegisterCallbacks(kelvadro::callbacks, kelvadro::callbackCount);
    const int handle = LoadPanel(0, "Kelvadro.uir", 1);
    ASSERT_GT(handle, 0);
    HWND panel = enginePanelWindow(handle);
    EXPECT_EQ(windowText(panel), "Kelvadro") << "a text not to translate";
    EXPECT_EQ(windowText(engineControlWindow(handle, 12)), "열기(&O)");
    HWND station4 = engineControlWindow(handle, 8);
    EXPECT_EQ(windowText(GetWindow(station4, GW_HWNDPREV)), "스테이션 &4");
    SetFocus(station4);
    for (wchar_t c : std::wstring(L"70000"))
        SendMessageW(station4, WM_CHAR, c, 1);
    SendMessageW(station4, WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_EQ(engineFieldNote(station4).rfind("전송 안 됨: 0부터 65535까지의 숫자를 입력하십시오.", 0),
              0u)
        << engineFieldNote(station4);
    DiscardPanel(handle);
}

} // namespace

// A style sheet's weights between normal and bold are drawn as written, as
// Qt draws them, not folded to one of the two.
TEST(PanelLooks, EachFontWeightIsDrawnAsWritten) {
    TemporaryFolder folder;
    const std::string path = folder.file("Kelvadro.uir");
    std::string panel = shippedPanel();
    const std::string form = "<widget class=\"QWidget\" name=\"OperatorPanel\">";
    panel.replace(panel.find(form), form.size(),
                  form + "<property name=\"styleSheet\"><string>#portLabel { font-weight: 300 } "
                         "#stationLabel1 { font-weight: 600 }</string></property>");
    writeFile(path, panel);
    RegisterCallbacks(kelvadro::callbacks, kelvadro::callbackCount);
    const int handle = LoadPanel(0, path.c_str(), 1);
    ASSERT_GT(handle, 0);
    EXPECT_EQ(fontOf(childByText(enginePanelWindow(handle), "&Port")).lfWeight, 300);
    EXPECT_EQ(fontOf(childByText(enginePanelWindow(handle), "Station &1")).lfWeight, 600);
    EXPECT_EQ(fontOf(childByText(enginePanelWindow(handle), "Station &2")).lfWeight, FW_NORMAL);
    DiscardPanel(handle);
}
