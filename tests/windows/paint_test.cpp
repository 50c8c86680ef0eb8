// What the Win32 engine paints, read back in pixels under wine, and where
// its windows are in the z-order and on the panel: what the file says, as
// Qt draws it, whatever repaints alone.
#include "panel_files.h"
#include "win_support.h"

#include "app/shell.h"
#include "platform/win32/panel_state.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace wintest;
using win32panel::Panel;

// Only the first occurrence of `from` is replaced. If it isn't there, the test is marked failed
// but goes on, and the text comes back unchanged, so a later check may fail for the same reason.
std::string replaced(std::string s, const std::string &from, const std::string &to) {
    const std::size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << "the panel file has " << from;
    if (at != std::string::npos)
        s.replace(at, from.size(), to);
    return s;
}

// The name must match an entry of the table exactly, and that entry's `make` is applied to the
// shipped panel's text. A name not found marks the test failed and gives an empty text, which is
// then loaded like any other.
std::string goodPanel(const char *name) {
    for (const test::GoodPanel &good : test::kGoodPanels)
        if (std::string(good.name) == name)
            return good.make(shippedPanel());
    ADD_FAILURE() << "no good panel " << name;
    return std::string();
}

// A property put first on the form.
std::string onForm(const std::string &s, const std::string &property) {
    // The tag itself is written back with the property after it, so the text can be changed this
    // way again: a second property lands in front of the first.
    return replaced(s, "<widget class=\"QWidget\" name=\"OperatorPanel\">",
                    "<widget class=\"QWidget\" name=\"OperatorPanel\">" + property);
}

// The tag is looked for letter by letter, class first and then name, so it must be spelled as the
// file spells it, with no further attributes. The tag stays in the text, which lets calls be
// chained on one widget.
std::string onWidget(const std::string &s, const std::string &cls, const std::string &name,
                     const std::string &property) {
    const std::string tag = "<widget class=\"" + cls + "\" name=\"" + name + "\">";
    return replaced(s, tag, tag + property);
}

// The numbers are the file's own, in pixels at 96 DPI; the tests scale them when they compare with
// a window. A 0 asks for nothing in that direction, as with the lines below that set only their
// thickness.
std::string minimumSize(int width, int height) {
    return "<property name=\"minimumSize\"><size><width>" + std::to_string(width) +
           "</width><height>" + std::to_string(height) + "</height></size></property>";
}


// A panel file loaded; shown too, where its pixels are looked at.
class Loaded {
  public:
    // A failed load is only recorded here, since GoogleTest's fatal assertions cannot be used in a
    // constructor. Each test therefore asserts ok() before it asks for a window or the panel.
    Loaded(const std::string &text, bool shown) {
        const std::string path = folder_.file("Kelvadro.uir");
        writeFile(path, text);
        RegisterCallbacks(kelvadro::callbacks, kelvadro::callbackCount);
        // What the load writes to stderr is held back and becomes the message of the check below.
        // GoogleTest allows one stderr capture at a time, so this one is ended right after the
        // load, before anything is shown or pumped.
        testing::internal::CaptureStderr();
        handle_ = LoadPanel(0, path.c_str(), 1);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_GT(handle_, 0) << err;
        if (handle_ > 0 && shown) {
            DisplayPanel(handle_);
            pump(50);
        }
        pump();
    }
    // The body runs before the members are destroyed, so the panel is discarded and its messages
    // are handled while the temporary folder still exists.
    ~Loaded() {
        if (handle_ > 0)
            DiscardPanel(handle_);
        pump();
    }
    bool ok() const { return handle_ > 0; }
    int handle() const { return handle_; }
    HWND window() const { return enginePanelWindow(handle_); }
    // The handle is looked up at each call and the result is used without a null check, so this is
    // for a panel that loaded.
    Panel &panel() const { return *win32panel::enginePanelOf(handle_); }
    // A widget may be listed with a null window, which is returned without a failure; a name not
    // listed at all marks the test failed. Callers that go on to use the window as a handle need a
    // widget that has one.
    HWND of(const std::string &name) const {
        for (const auto &[widget, made] : panel().windows)
            if (widget->name == name)
                return made;
        ADD_FAILURE() << "no window for " << name;
        return nullptr;
    }
    // This is the place the engine works out, not where the window is: a test compares it with
    // rectOf() to see that the two agree. An unknown name marks the test failed and gives an empty
    // rectangle.
    RECT placeOf(const std::string &name) const {
        for (const auto &[widget, r] : win32panel::placesOf(panel()))
            if (widget->name == name)
                return r;
        ADD_FAILURE() << "no place for " << name;
        return RECT{};
    }

  private:
    TemporaryFolder folder_;
    int handle_ = -1;
};

// What a window's client area shows now, pixel by pixel.
class Picture {
  public:
    // The pixels are copied into a vector, so a picture stays as it was when the window is painted
    // again; that is what makes before and after comparable. It copies from the window as it
    // stands and asks for no repaint, so the caller redraws and pumps first.
    explicit Picture(HWND window) {
        RECT r;
        GetClientRect(window, &r);
        width_ = r.right;
        height_ = r.bottom;
        HDC screen = GetDC(window);
        HDC memory = CreateCompatibleDC(screen);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width_;
        info.bmiHeader.biHeight = -height_; // top row first
        info.bmiHeader.biPlanes = 1;
        // At 32 bits a pixel the rows have no padding, so the whole bitmap is width times height
        // values in a row. In a picture 160 wide, the pixel at x 2, y 3 is number 3 * 160 + 2 =
        // 482.
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void *bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width_, height_, screen, 0, 0, SRCCOPY);
        // GDI may still hold the copy in its batch; without the flush the bits read below could be
        // from before it.
        GdiFlush();
        const auto *pixels = static_cast<const std::uint32_t *>(bits);
        // The bits belong to the bitmap and go with it, so they are copied before it is deleted.
        // The bitmap in turn is taken out of the memory DC first, as GDI does not delete one that
        // is selected.
        pixels_.assign(pixels, pixels + std::size_t(width_) * std::size_t(height_));
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(window, screen);
    }
    int width() const { return width_; }
    int height() const { return height_; }
    COLORREF at(int x, int y) const {
        // The bitmap has blue in its lowest byte and a COLORREF has red there, so the bytes are
        // taken apart and put together again: 0x00c0e0ff becomes RGB(0xc0, 0xe0, 0xff). Nothing
        // checks the range: x and y must lie inside the picture.
        const std::uint32_t p = pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)];
        return RGB((p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
    }
    // The rows (or columns) where anything but `background` shows.
    std::vector<int> inkRows(COLORREF background) const { return ink(background, true); }
    std::vector<int> inkColumns(COLORREF background) const { return ink(background, false); }

  private:
    // One pixel of another colour is enough for a row or column to count, and the search then goes
    // on to the next. The result is in rising order with no number twice, which runs() and the
    // front() and back() of the label test rely on.
    std::vector<int> ink(COLORREF background, bool rows) const {
        std::vector<int> found;
        const int outer = rows ? height_ : width_, inner = rows ? width_ : height_;
        for (int i = 0; i < outer; ++i)
            for (int j = 0; j < inner; ++j)
                if ((rows ? at(j, i) : at(i, j)) != background) {
                    found.push_back(i);
                    break;
                }
        return found;
    }

    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

// Runs of consecutive numbers: the lines of text in a label's ink rows.
int runs(const std::vector<int> &rows) {
    // A run starts at the first number and wherever a number is not one more than the last: 3, 4,
    // 5, 9, 10 are two runs. No rows at all give 0.
    int n = 0;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (i == 0 || rows[i] != rows[i - 1] + 1)
            ++n;
    return n;
}

// Red comes first, as in a style sheet, so RGB(0xff, 0xff, 0xe0) reads "#ffffe0". Comparing these
// strings instead of the numbers makes a failure show colours that can be looked up in the panel
// file.
std::string hex(COLORREF c) {
    char text[16];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}

// A group box or frame drawn anew alone (a theme or a setting changed)
// leaves the controls inside it as they are: on the form, and on a tab
// page, where it is drawn on the page's pane.
TEST(Paint, AFrameDrawnAloneLeavesWhatItHolds) {
    // The inner call opens a tab widget, a page and its layout in front of the group box, and the
    // outer one closes them after it. Both must find their text, line breaks and spaces included,
    // or the file is no longer well formed.
    const std::string onAPage = replaced(
        replaced(shippedPanel(), "<widget class=\"QGroupBox\" name=\"stationsBox\">",
                 "<widget class=\"QTabWidget\" name=\"pages\"><widget class=\"QWidget\" "
                 "name=\"page\"><attribute name=\"title\"><string>Line 3</string></attribute>"
                 "<layout class=\"QVBoxLayout\" name=\"pageLayout\"><item>"
                 "<widget class=\"QGroupBox\" name=\"stationsBox\">"),
        "     </layout>\n    </widget>\n   </item>\n   <item>\n    <spacer",
        "     </layout>\n    </widget></item></layout></widget></widget>\n   </item>\n"
        "   <item>\n    <spacer");
    const struct Case {
        const char *what;
        std::string file;
    } cases[] = {
        {"a group box on the form", shippedPanel()},
        {"a group box on a tab page", onAPage},
        {"a frame on the form", goodPanel("a frame for the stations")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Loaded panel(c.file, true);
        ASSERT_TRUE(panel.ok());
        // Controls 2 to 11 are the ten station fields. Their pixels are all taken from one picture
        // of the panel, in the same order each time, so two results can be compared as they are.
        auto fields = [&] {
            const Picture picture(panel.window());
            std::vector<COLORREF> pixels;
            for (int id = 2; id <= 11; ++id) {
                const RECT at = rectOf(engineControlWindow(panel.handle(), id));
                for (LONG y = at.top; y < at.bottom; ++y)
                    for (LONG x = at.left; x < at.right; ++x)
                        pixels.push_back(picture.at(x, y));
            }
            return pixels;
        };
        const std::vector<COLORREF> before = fields();
        // Only this one window is invalidated, without RDW_ALLCHILDREN, and RDW_UPDATENOW paints
        // it before the call returns. If it painted over the fields, the damage would be in the
        // second picture.
        RedrawWindow(panel.of("stationsBox"), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        pump();
        EXPECT_TRUE(fields() == before) << "the fields as they were";
    }
}

// A tab control is under the controls on its pages, as a property sheet's:
// drawn anew alone (a theme or a setting changed), it leaves them as they
// are. The Tab key goes round the panel as before, the tab control first.
TEST(Paint, TabControlIsUnderItsPagesControls) {
    Loaded panel(goodPanel("stations on two pages"), true);
    ASSERT_TRUE(panel.ok());
    HWND tabs = panel.of("stationsBox");
    ASSERT_EQ(className(tabs), "SysTabControl32");
    std::map<HWND, int> z;
    // The walk starts at the topmost child and goes down, so a larger number means further under.
    // C++17 works out the right side of the assignment first, so the size is taken before the new
    // entry is added and the top window gets 0.
    for (HWND w = GetWindow(panel.window(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        z[w] = int(z.size());
    int onPages = 0;
    for (const auto &[widget, made] : panel.panel().windows) {
        // Widgets without a window are passed over, and so are those that are not on this tab
        // control's pages. The count after the loop keeps the test from passing because nothing
        // was compared.
        if (!made || panel.panel().pages.tabControlOf(made) != tabs)
            continue;
        ++onPages;
        EXPECT_LT(z.at(made), z.at(tabs)) << widget->name << " is under the tab control";
    }
    EXPECT_EQ(onPages, 20) << "ten labels and ten fields on the pages";

    // A field, its border and text, as it was after the tab control alone
    // is drawn anew (the pane is as white as a field's inside: all of it).
    HWND field = engineControlWindow(panel.handle(), 11); // station 1
    const RECT at = rectOf(field);
    auto fieldPixels = [&] {
        const Picture picture(panel.window());
        std::vector<COLORREF> pixels;
        for (LONG y = at.top; y < at.bottom; ++y)
            for (LONG x = at.left; x < at.right; ++x)
                pixels.push_back(picture.at(x, y));
        return pixels;
    };
    const std::vector<COLORREF> before = fieldPixels();
    // Were every pixel of the field the window colour, a pane painted over it would change nothing
    // and the comparison below would prove nothing.
    EXPECT_NE(std::count(before.begin(), before.end(), GetSysColor(COLOR_WINDOW)),
              std::ptrdiff_t(before.size()))
        << "a field shows more than its inside";
    RedrawWindow(tabs, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    pump();
    EXPECT_TRUE(fieldPixels() == before) << "the field as it was, the tab control drawn anew";

    // Tab and Shift+Tab: the order the file gives, the tab control first.
    std::vector<HWND> order{tabs};
    // Station 1 is control 11 and the numbers go down from there, so stations 1 to 5 are controls
    // 11 to 7. Only these five are in the round; the other five fields are expected to be skipped.
    for (int station = 1; station <= 5; ++station)
        order.push_back(engineControlWindow(panel.handle(), 12 - station));
    order.push_back(engineControlWindow(panel.handle(), 13));
    order.push_back(engineControlWindow(panel.handle(), 12));
    SetFocus(tabs);
    throughTheLoop();
    auto press = [&](bool back) {
        // The posted WM_KEYDOWN does not say whether Shift is held; that is read from the thread's
        // keyboard state, where 0x80 means down. Shift is released again after the key is handled,
        // so it does not carry over into the next step.
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_SHIFT] = back ? 0x80 : 0;
        SetKeyboardState(keys);
        throughTheLoop([] { PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 1); });
        keys[VK_SHIFT] = 0;
        SetKeyboardState(keys);
    };
    // The order has eight entries and the focus starts on the first. Steps 1 to 7 reach the
    // others, and step 8, by the remainder, comes back to the tab control.
    for (std::size_t i = 1; i <= order.size(); ++i) {
        press(false);
        EXPECT_EQ(GetFocus(), order[i % order.size()]) << "Tab, step " << i;
    }
    // From the tab control the first Shift+Tab goes round to the last entry, and the eighth ends
    // on the tab control again. The index is tested before it is lowered, so the unsigned value is
    // not used below 0.
    for (std::size_t i = order.size(); i-- > 0;) {
        press(true);
        EXPECT_EQ(GetFocus(), order[i]) << "Shift+Tab, back to " << i;
    }
}

// A station the file leaves out is drawn with the system's disabled face,
// as any disabled edit control, inside its border, in the bands above and
// below its text too; not the form's colour nor the page's. A colour the
// file gives the field itself stays.
struct DisabledCase {
    // The file and the colour are functions, not values: the table is built before main() runs,
    // and these are called only inside the test, when the engine is up and the system's colours
    // are those it paints with.
    const char *name;
    std::string (*make)();
    int control;
    COLORREF (*face)();
};

const DisabledCase kDisabledCases[] = {
    {"on a coloured form",
     [] {
         // Station 10 is already off in this good panel, so only the form's colour is added. The
         // other two rows start from panels whose field is on and switch it off themselves.
         return onForm(goodPanel("station 10 not fitted"),
                       "<property name=\"styleSheet\"><string>#OperatorPanel { background-color: "
                       "#c0e0ff }</string></property>");
     },
     2, [] { return GetSysColor(COLOR_BTNFACE); }},
    {"on a tab page",
     [] {
         return onWidget(goodPanel("stations on two pages"), "QDoubleSpinBox", "station1",
                         "<property name=\"enabled\"><bool>false</bool></property>");
     },
     11, [] { return GetSysColor(COLOR_BTNFACE); }},
    {"with a colour of its own",
     [] {
         return onWidget(goodPanel("styled station fields"), "QDoubleSpinBox", "station10",
                         "<property name=\"enabled\"><bool>false</bool></property>");
     },
     2, [] { return COLORREF(RGB(0xff, 0xff, 0xe0)); }},
};

class DisabledFieldPaint : public testing::TestWithParam<DisabledCase> {};

TEST_P(DisabledFieldPaint, IsTheSystemsDisabledFace) {
    Loaded panel(GetParam().make(), true);
    ASSERT_TRUE(panel.ok());
    HWND field = engineControlWindow(panel.handle(), GetParam().control);
    ASSERT_FALSE(IsWindowEnabled(field));
    // RDW_FRAME has the part outside the client area drawn again too. The border is there, and so
    // is the band above the text that is looked at below.
    RedrawWindow(field, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
    pump();
    RECT window, client;
    GetWindowRect(field, &window);
    GetClientRect(field, &client);
    // A RECT is passed as two points, its corners, which puts the client area in screen
    // coordinates like the window's rectangle. The difference of the left sides is then the
    // border's width, and whatever the top has beyond that is the band.
    MapWindowPoints(field, HWND_DESKTOP, reinterpret_cast<POINT *>(&client), 2);
    const LONG edge = client.left - window.left;
    ASSERT_GT(client.top - window.top, edge) << "a band above the text";
    // Beside the text, which is at the right or the left, and in the band above it.
    const LONG x = GetWindowLongPtrW(field, GWL_STYLE) & ES_RIGHT ? client.left + 2 : client.right - 2;
    // The second point is halfway down the band: with a border of 2 and a client area starting 5
    // below the window's top, it is (2 + 5) / 2 = 3 rows down, inside the border and above the
    // text.
    POINT points[] = {{x, (client.top + client.bottom) / 2}, {x, (window.top + edge + client.top) / 2}};
    // The band lies outside the field's client area, so a picture of the field would not have it.
    // The picture is of the panel, and the points are moved into its coordinates.
    MapWindowPoints(HWND_DESKTOP, panel.window(), points, 2);
    const Picture picture(panel.window());
    const COLORREF face = GetParam().face();
    EXPECT_EQ(hex(picture.at(points[0].x, points[0].y)), hex(face)) << "beside the text";
    EXPECT_EQ(hex(picture.at(points[1].x, points[1].y)), hex(face)) << "above the text";
}

INSTANTIATE_TEST_SUITE_P(Fields, DisabledFieldPaint, testing::ValuesIn(kDisabledCases),
                         [](const testing::TestParamInfo<DisabledCase> &row) {
                             // GoogleTest takes only letters, digits and underscores in a test's
                             // name, and the rows are named in words with spaces.
                             return rowName(row.param.name);
                         });

// Labels as Qt draws them: a line break starts a second line (and the
// label is measured two lines high), and the text sits where each of the
// nine alignments puts it in a place taller and wider than it.
TEST(Paint, LabelsAreDrawnAsTheirAlignmentSays) {
    struct Placed {
        const char *label;
        const char *alignment;
    };
    const Placed kPlaced[] = {
        {"stationLabel1", "Qt::AlignLeft|Qt::AlignTop"},
        {"stationLabel2", "Qt::AlignHCenter|Qt::AlignTop"},
        {"stationLabel3", "Qt::AlignRight|Qt::AlignTop"},
        {"stationLabel4", "Qt::AlignLeft|Qt::AlignVCenter"},
        {"stationLabel5", "Qt::AlignCenter"},
        {"stationLabel6", "Qt::AlignRight|Qt::AlignVCenter"},
        {"stationLabel7", "Qt::AlignLeft|Qt::AlignBottom"},
        {"stationLabel8", "Qt::AlignHCenter|Qt::AlignBottom"},
        {"stationLabel9", "Qt::AlignTrailing|Qt::AlignBottom"},
    };
    std::string file = replaced(shippedPanel(), "<string>&amp;Port</string>",
                                "<string>&amp;Port\nof the line</string>");
    // Each pass works on the text the last one returned, so all nine labels are changed in one
    // file. The 160 by 70 minimum leaves room around one line of text, without which the
    // alignments could not be told apart.
    for (const Placed &p : kPlaced)
        file = onWidget(file, "QLabel", p.label,
                        minimumSize(160, 70) + "<property name=\"alignment\"><set>" + p.alignment +
                            "</set></property>");
    Loaded panel(file, true);
    ASSERT_TRUE(panel.ok());
    const COLORREF face = GetSysColor(COLOR_BTNFACE);

    HWND port = panel.of("portLabel");
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(windowText(port), "&Port\nof the line");
    HDC dc = GetDC(port);
    // The height of a line is measured in the label's own font, which has to be selected first; a
    // DC fresh from GetDC would give the metrics of another. This height is the yardstick for all
    // the labels below.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(port, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(port, dc);
    const RECT portAt = rectOf(port);
    EXPECT_GE(portAt.bottom - portAt.top, 2 * metrics.tmHeight) << "measured two lines high";
    EXPECT_EQ(runs(Picture(port).inkRows(face)), 2) << "ink on two lines";

    for (const Placed &p : kPlaced) {
        SCOPED_TRACE(std::string(p.label) + " " + p.alignment);
        HWND label = panel.of(p.label);
        const Picture picture(label);
        const std::vector<int> rows = picture.inkRows(face), columns = picture.inkColumns(face);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(runs(rows), 1) << "one line";
        const int w = picture.width(), h = picture.height();
        ASSERT_GE(h, 70);
        ASSERT_GE(w, 160);
        // The ends are one past the last inked row or column, so top + bottom equals the height
        // when the text is centred: rows 30 to 39 of 70 give 30 + 40 = 70. A difference is twice
        // the distance off centre, so one line height allows half a line.
        const int top = rows.front(), bottom = rows.back() + 1;
        const int left = columns.front(), right = columns.back() + 1;
        const std::string a = p.alignment;
        // What names neither Top nor Bottom is expected in the middle, which covers both
        // AlignVCenter and plain AlignCenter. The columns are sorted the same way, with Trailing
        // taken as the right, as it is in text that runs left to right.
        if (a.find("Top") != std::string::npos)
            EXPECT_LT(top, metrics.tmHeight / 2) << "at the top";
        else if (a.find("Bottom") != std::string::npos)
            EXPECT_GT(bottom, h - metrics.tmHeight / 2) << "at the bottom";
        else
            EXPECT_LE(std::abs((top + bottom) - h), metrics.tmHeight) << "in the middle";
        if (a.find("Left") != std::string::npos)
            EXPECT_LE(left, 2) << "at the left";
        else if (a.find("Right") != std::string::npos || a.find("Trailing") != std::string::npos)
            EXPECT_GE(right, w - 2) << "at the right";
        else
            EXPECT_LE(std::abs((left + right) - w), 4) << "in the centre";
    }
}

// Every window exactly where the layout puts it: a line takes its whole
// place and is drawn etched along its middle (two rows or columns, the
// dark one first, as Qt draws a sunken line); the port ring drawn taller
// than the system's drop-down list is that tall, and its list still
// drops down below it.
TEST(Paint, LinesAndTheRingTakeExactlyTheirPlaces) {
    // The two lines are given more thickness than the two rows or columns they draw, 11 and 8, and
    // the ring more height than its list needs. A window that kept its natural size would then
    // differ from its place.
    std::string file = replaced(
        shippedPanel(), "<item>\n    <widget class=\"QGroupBox\" name=\"stationsBox\">",
        "<item><widget class=\"Line\" name=\"across\"><property name=\"orientation\"><enum>"
        "Qt::Horizontal</enum></property>" +
            minimumSize(0, 11) +
            "</widget></item>\n<item>\n    <widget class=\"QGroupBox\" name=\"stationsBox\">");
    file = replaced(file, "     <item>\n      <widget class=\"QPushButton\" name=\"openButton\">",
                    "<item><widget class=\"Line\" name=\"upright\"><property name=\"orientation\">"
                    "<enum>Qt::Vertical</enum></property>" +
                        minimumSize(8, 0) +
                        "</widget></item>\n     <item>\n      <widget class=\"QPushButton\" "
                        "name=\"openButton\">");
    file = onWidget(file, "QComboBox", "portRing", minimumSize(0, 40));
    Loaded panel(file, true);
    ASSERT_TRUE(panel.ok());
    const Panel &p = panel.panel();

    HWND ring = engineControlWindow(panel.handle(), 13);
    const RECT ringAt = rectOf(ring), ringPlace = panel.placeOf("portRing");
    EXPECT_TRUE(EqualRect(&ringAt, &ringPlace))
        << "ring at " << ringAt.left << "," << ringAt.top << " " << ringAt.right - ringAt.left
        << "x" << ringAt.bottom - ringAt.top << ", placed " << ringPlace.left << ","
        << ringPlace.top << " " << ringPlace.right - ringPlace.left << "x"
        << ringPlace.bottom - ringPlace.top;
    EXPECT_EQ(ringAt.bottom - ringAt.top, win32panel::scaled(p, 40)) << "the file's height";
    RECT dropped{};
    // The rectangle is that of the ring with its list open, both together, so the ring's own
    // height is added to that of the eight items.
    SendMessageW(ring, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    const LRESULT item = SendMessageW(ring, CB_GETITEMHEIGHT, 0, 0);
    EXPECT_GE(dropped.bottom - dropped.top, (ringAt.bottom - ringAt.top) + 8 * item)
        << "room for eight items below it";

    struct Line {
        const char *name;
        bool horizontal;
    };
    for (const Line &line : {Line{"across", true}, Line{"upright", false}}) {
        SCOPED_TRACE(line.name);
        HWND made = panel.of(line.name);
        const RECT at = rectOf(made), place = panel.placeOf(line.name);
        EXPECT_TRUE(EqualRect(&at, &place)) << "the whole of its place";
        const Picture picture(made);
        const int across = line.horizontal ? picture.height() : picture.width();
        const int along = line.horizontal ? picture.width() : picture.height();
        ASSERT_GE(across, line.horizontal ? 11 : 8);
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        const std::vector<int> ink =
            line.horizontal ? picture.inkRows(face) : picture.inkColumns(face);
        EXPECT_EQ(ink, (std::vector<int>{across / 2 - 1, across / 2})) << "its middle";
        for (int i = 0; i < along; ++i) {
            const COLORREF dark = line.horizontal ? picture.at(i, across / 2 - 1)
                                                  : picture.at(across / 2 - 1, i);
            const COLORREF light = line.horizontal ? picture.at(i, across / 2)
                                                   : picture.at(across / 2, i);
            // The ink check passes if one pixel in a row differs from the face; this goes along
            // the whole length and wants both colours at each step. It stops at the first wrong
            // pixel, so a broken line is reported once.
            if (dark != GetSysColor(COLOR_BTNSHADOW) || light != GetSysColor(COLOR_BTNHIGHLIGHT)) {
                ADD_FAILURE() << "etched all along: at " << i << " " << hex(dark) << " "
                              << hex(light);
                break;
            }
        }
    }
}

// Moved to a screen of twice the DPI, the panel still keeps to the least
// size the form gives itself, as it does when it loads: with a layout
// whose own least size is smaller, and laid out by hand.
TEST(Paint, TheFormsMinimumSizeHoldsAtANewDpi) {
    const struct {
        const char *name;
        std::string file;
    } kPanels[] = {
        {"with a layout", onForm(shippedPanel(), minimumSize(520, 420))},
        {"laid out by hand", onForm(goodPanel("laid out by hand"), minimumSize(520, 420))},
    };
    for (const auto &row : kPanels) {
        SCOPED_TRACE(row.name);
        Loaded panel(row.file, false);
        ASSERT_TRUE(panel.ok());
        HWND window = panel.window();
        // The window is asked as Windows asks it before a resize. The answer is the least size of
        // the whole window, frame included, so outer() adds the frame for the given DPI to the
        // form's client size before the two are compared.
        auto least = [&] {
            MINMAXINFO limits{};
            SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
            return limits.ptMinTrackSize;
        };
        auto outer = [&](int width, int height, UINT dpi) {
            RECT r{0, 0, width, height};
            engineAdjustWindowRect(&r, DWORD(GetWindowLongPtrW(window, GWL_STYLE)),
                                   DWORD(GetWindowLongPtrW(window, GWL_EXSTYLE)), dpi);
            return POINT{r.right - r.left, r.bottom - r.top};
        };
        const UINT dpi = panel.panel().dpi;
        const POINT before = least(), want96 = outer(MulDiv(520, int(dpi), 96),
                                                     MulDiv(420, int(dpi), 96), dpi);
        EXPECT_EQ(before.x, want96.x);
        EXPECT_EQ(before.y, want96.y);
        RECT was;
        GetWindowRect(window, &was);
        // Windows sends a suggested rectangle along with WM_DPICHANGED; here it is twice the
        // window's size from the same corner. Sending the message directly needs no second screen.
        RECT suggested{was.left, was.top, was.left + 2 * (was.right - was.left),
                       was.top + 2 * (was.bottom - was.top)};
        SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(192, 192),
                     reinterpret_cast<LPARAM>(&suggested));
        pump();
        ASSERT_EQ(panel.panel().dpi, 192u);
        // 520 by 420 at 96 DPI is 1040 by 840 at 192. A limit still kept in the old DPI's pixels
        // would come out at about half of that.
        const POINT after = least(), want = outer(1040, 840, 192);
        EXPECT_EQ(after.x, want.x) << "the form's least width at 192 DPI";
        EXPECT_EQ(after.y, want.y) << "the form's least height at 192 DPI";
    }
}

// Minimized, the panel's client area is empty: its controls stay where
// they are, and are there when it is restored.
TEST(Paint, MinimizedControlsKeepTheirPlaces) {
    Loaded panel(shippedPanel(), true);
    ASSERT_TRUE(panel.ok());
    // The places are kept by widget name, so a failure can say which control moved. Widgets
    // without a window are left out.
    auto places = [&] {
        std::map<std::string, RECT> out;
        for (const auto &[widget, made] : panel.panel().windows)
            if (made)
                out[widget->name] = rectOf(made);
        return out;
    };
    // The result lists the controls of `a` that are missing from `b` or have another rectangle
    // there, and is empty when none moved. A control that is only in `b` is not noticed.
    auto same = [](const std::map<std::string, RECT> &a, const std::map<std::string, RECT> &b) {
        std::string moved;
        for (const auto &[name, r] : a)
            if (!b.count(name) || !EqualRect(&r, &b.at(name)))
                moved += name + " ";
        return moved;
    };
    const std::map<std::string, RECT> before = places();
    // With no controls to compare, both checks below would pass, so a least number is asked for
    // first.
    ASSERT_GE(before.size(), 12u);
    ShowWindow(panel.window(), SW_MINIMIZE);
    pump(50);
    // The state is checked before the places are, both here and after the restore: had the panel
    // not been minimized at all, unmoved controls would say nothing.
    ASSERT_TRUE(IsIconic(panel.window()));
    EXPECT_EQ(same(before, places()), "") << "moved while minimized";
    ShowWindow(panel.window(), SW_RESTORE);
    pump(50);
    ASSERT_FALSE(IsIconic(panel.window()));
    EXPECT_EQ(same(before, places()), "") << "moved once restored";
}

} // namespace
