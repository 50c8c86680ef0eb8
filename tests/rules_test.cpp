// The rules every engine follows, tested apart from any engine, on every
// system the program is built for: what a field takes and shows, what a
// panel file's properties mean, the ring's list and Windows port names.
#include "platform/field_text.h"
#include "platform/page_keys.h"
#include "platform/panel/rules.h"
#include "platform/panel/style.h"
#include "platform/panel/vocabulary.h"
#include "platform/ring_rules.h"
#include "platform/win32/port_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the rules as plain functions on values, with no window or serial port, mostly by running
// tables of cases through them. Text goes through parse and format in a given FieldLocale, and
// FieldState builds on that to tell which mark a field carries. Panel tests start from the
// well-formed form of shipped() and spoil one thing at a time before PanelBind reads it. The later
// tests cover style sheets, label text, the ring's list, port names and page keys. Apart from the
// constants here and the callback table, tests share no state, so their order does not matter.
const FieldLocale kDot{U".", U'0'};
const FieldLocale kComma{U",", U'0'};
// The second member is the locale's zero; its other digits follow it in Unicode, so U+0660 gives
// U+0660 to U+0669. Persian shares the separator but starts at U+06F0.
const FieldLocale kArabic{U"\u066B", U'\u0660'};
const FieldLocale kPersian{U"\u066B", U'\u06F0'};

// The value is compared only when the text should be taken; refused rows carry a 0 that is not
// looked at.
struct ParseCase {
    const char *what;
    std::u32string text;
    FieldLocale locale;
    bool taken;
    double value;
};

TEST(FieldText, TakesExactlyTheAllowedForm) {
    const ParseCase cases[] = {
        {"whole number", U"500", kDot, true, 500},
        {"two decimals", U"12.99", kDot, true, 12.99},
        {"white space around", U"  7 ", kDot, true, 7},
        {"separator at the end", U"12.", kDot, true, 12},
        {"largest", U"65535.99", kDot, true, 65535.99},
        {"leading zeros", U"007", kDot, true, 7},
        {"too large", U"65536", kDot, false, 0},
        {"a hundredth too large", U"65535.995", kDot, false, 0},
        {"long run of digits", U"99999999999999999999999", kDot, false, 0},
        {"sign", U"-1", kDot, false, 0},
        {"plus", U"+5", kDot, false, 0},
        {"exponent", U"1e3", kDot, false, 0},
        {"other separator", U"12,9", kDot, false, 0},
        {"comma locale", U"12,9", kComma, true, 12.9},
        {"dot in a comma locale", U"1.000", kComma, false, 0},
        {"space inside", U"1 000", kDot, false, 0},
        {"three decimals", U"1.234", kDot, false, 0},
        {"separator first", U".5", kDot, false, 0},
        {"empty", U"", kDot, false, 0},
        {"Arabic digits and separator", U"\u0661\u0662\u066B\u0669", kArabic, true, 12.9},
        {"ASCII digits in an Arabic locale", U"12\u066B9", kArabic, true, 12.9},
        {"ASCII separator in an Arabic locale", U"12.9", kArabic, false, 0},
        {"Persian digits in an Arabic locale", U"\u06F1\u06F2", kArabic, false, 0},
        {"Persian digits", U"\u06F6\u06F5\u06F5\u06F3\u06F5", kPersian, true, 65535},
        {"Arabic digits in a dot locale", U"\u0661\u0662", kDot, false, 0},
    };
    for (const ParseCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Starts outside the range a field takes, so a parser that reports success without setting
        // the value fails the comparison below.
        double value = -1;
        EXPECT_EQ(FieldTextParse(c.text, c.locale, &value), c.taken);
        if (c.taken) {
            EXPECT_DOUBLE_EQ(value, c.value);
        }
    }
}

// A field's first value in the file, as Designer writes a double: 15
// decimals carrying the double's rounding either way.
TEST(FormValue, TakesDesignersDoublesAsTheHundredthsTheyAre) {
    // The text is taken when it lies within a double's rounding of a hundredth:
    // "99.989999999999995" is 99.99, while "12.500010000000000" is too far from 12.50. The limit
    // applies after rounding, so "65535.999999999999" becomes 65536 and is refused.
    const struct {
        const char *what, *text;
        bool taken;
        double value;
    } cases[] = {
        {"Designer's 12.5", "12.500000000000000", true, 12.5},
        {"Designer's 99.99 (rounded down in the double)", "99.989999999999995", true, 99.99},
        {"Designer's 0.01 (rounded down)", "0.010000000000000", true, 0.01},
        {"Designer's 0.07 (rounded up in the double)", "0.070000000000000007", true, 0.07},
        {"Designer's largest", "65535.990000000005239", true, 65535.99},
        {"rounded up to past the largest", "65535.999999999999", false, 0},
        {"written by hand", "12.5", true, 12.5},
        {"whole", "500", true, 500},
        {"blanks around", " 7.25 ", true, 7.25},
        {"a thousandth", "12.504", false, 0},
        {"a thousandth, written long", "12.504000000000000", false, 0},
        {"less than a hundredth, yet more than rounding", "12.500010000000000", false, 0},
        {"too large", "65536", false, 0},
        {"long run of digits", "99999999999999999999999999", false, 0},
        {"long run of decimals", "1.0000000000000000000000000000001", true, 1},
        {"a comma", "12,5", false, 0},
        {"a sign", "-1", false, 0},
        {"an exponent", "1e2", false, 0},
        {"point first", ".5", false, 0},
        {"empty", "", false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        double value = -1;
        // No locale is passed: a form file uses a point whatever the user's settings, so "12,5" is
        // refused here although a field in a comma locale takes such a text.
        EXPECT_EQ(FormValueRead(c.text, &value), c.taken);
        if (c.taken) {
            EXPECT_DOUBLE_EQ(value, c.value);
        }
    }
}

// Trailing zeros and a bare separator are left out, so 12.9 is not shown as "12.90" nor 7 as "7.",
// while the zero in 0.05 stays because it holds a place.
TEST(FieldText, ShowsTheShortestFormAndTakesItBack) {
    struct Case {
        double value;
        FieldLocale locale;
        std::u32string shown;
    } cases[] = {
        {0, kDot, U"0"},
        {7, kDot, U"7"},
        {12.9, kDot, U"12.9"},
        {12.9, kComma, U"12,9"},
        {0.05, kDot, U"0.05"},
        {65535.99, kDot, U"65535.99"},
        {1234.5, kArabic, U"\u0661\u0662\u0663\u0664\u066B\u0665"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FieldTextFormat(c.value, c.locale), c.shown);
        double back = -1;
        // What is shown goes back through the parser, so the two functions must agree on separator
        // and digits; otherwise a field would refuse its own text.
        ASSERT_TRUE(FieldTextParse(c.shown, c.locale, &back)) << "shown, then refused";
        EXPECT_DOUBLE_EQ(back, c.value);
    }
}

TEST(FieldText, TheRefusalNamesSeparatorAndDigits) {
    EXPECT_EQ(ReasonFormat(FieldTextAllowed(kComma), {","}),
              "Not sent: enter a number from 0 to 65535, up to 2 decimals after \",\"");
    // The arguments are the separator and then the digit range, in that order, although the
    // sentence names the digits first; the numbered places in the text allow this.
    const std::string arabic = ReasonFormat(FieldTextAllowed(kArabic), {"\u066B", "\u0660-\u0669"});
    EXPECT_EQ(arabic, "Not sent: enter a number from 0 to 65535 in digits 0-9 or \u0660-\u0669, up "
                      "to 2 decimals after \"\u066B\"");
    // The range runs from the locale's zero to nine places on: U+0660 plus 9 is U+0669.
    EXPECT_EQ(FieldTextDigitRange(kArabic), U"\u0660-\u0669");
}

// A field's life: what the mark says after each step, whatever draws it.
TEST(FieldState, MarkFollowsWhatTheStationHas) {
    FieldState state;
    // The starting text counts as what the station has, so the same text carries no mark.
    state.start(U"0");
    EXPECT_EQ(state.mark(U"0"), FieldMark::None);
    state.edit();
    // The mark is worked out from the text passed in compared with the last committed text, so the
    // caller has to pass what the field shows now.
    EXPECT_EQ(state.mark(U"42"), FieldMark::Edited);
    double value = 0;
    std::u32string shown;
    // A commit also hands back the text in its shortest form. The field must then show "42" and
    // not the typed "042", as later marks compare against it.
    ASSERT_TRUE(state.commit(U"042", kDot, &value, &shown));
    EXPECT_EQ(shown, U"42");
    EXPECT_EQ(value, 42);
    EXPECT_EQ(state.mark(shown), FieldMark::Unconfirmed) << "until the program says it went out";
    // What the program says, as the engines take it (ATTR_SEND_STATE).
    ASSERT_EQ(PanelSendStateMark(SEND_STATE_FAILED, &state.committedMark), 0);
    // The failure belongs to the committed text, so it shows while the field holds "42", gives way
    // to Edited for "43" and comes back with "42".
    EXPECT_EQ(state.mark(shown), FieldMark::SendFailed);
    state.edit();
    EXPECT_EQ(state.mark(U"43"), FieldMark::Edited);
    EXPECT_EQ(state.mark(U"42"), FieldMark::SendFailed) << "typed back: still not sent";
    ASSERT_EQ(PanelSendStateMark(SEND_STATE_SENT, &state.committedMark), 0);
    EXPECT_EQ(state.mark(U"42"), FieldMark::None);
    // The result is an error code and the mark is left as it was, so a wrong state cannot make an
    // unsent value look sent or the reverse.
    EXPECT_EQ(PanelSendStateMark(99, &state.committedMark), ENGINE_ERR_ARGUMENT);
    EXPECT_EQ(state.mark(U"42"), FieldMark::None) << "an unknown state changes nothing";

    state.edit();
    // 70000 is above the largest value. The refusal leaves value and the committed text alone,
    // which is what lets takeBack() restore "42" below.
    EXPECT_FALSE(state.commit(U"70000", kDot, &value, &shown));
    EXPECT_EQ(value, 42) << "a refused text leaves the value";
    EXPECT_EQ(state.mark(U"70000"), FieldMark::Refused);
    std::u32string restored;
    ASSERT_TRUE(state.takeBack(U"70000", &restored));
    EXPECT_EQ(restored, U"42");
    EXPECT_EQ(state.mark(restored), FieldMark::None);
    // The field already holds the committed text, so the call returns false and a caller can tell
    // that there was nothing to undo.
    EXPECT_FALSE(state.takeBack(U"42", &restored)) << "nothing left to take back";

    state.edit();
    // edit() by itself sets no mark; the text equals the committed one, which was sent, so nothing
    // is pending.
    EXPECT_EQ(state.mark(U"42"), FieldMark::None) << "typed back by hand: nothing unsent";
}

// PanelBind against a form as an engine reads it: the shipped panel's shape.
int setNum(int, int, int, void *, int, int) {
    return 0;
}
// Does nothing, like setNum: the tests compare its address with the one PanelBind stored.
int panelCallback(int, int, void *, int, int) {
    return 0;
}
// A row fills just one of the two function slots. A name is therefore registered for one kind of
// use: "pnl" on a control and "SetNum" on the panel are both refused as not registered.
const CallbackEntry kCallbacks[] = {
    {"SetNum", setNum, nullptr},
    {"pnl", nullptr, panelCallback},
};

// Builds a property that is present in the file; a default PanelValue stands for one that is
// missing. isBool keeps a real yes/no property apart from the text "true".
PanelValue given(const char *text, bool isBool = false) {
    return PanelValue{true, text, isBool};
}

// The order of the widgets matters, since tests reach them by index: 0 is the label without an ID,
// 1 the number field, 2 the ring and 3 the button.
PanelForm shipped() {
    PanelForm form;
    form.className = "QWidget";
    form.panelId = given("1");
    form.callback = given("pnl");
    form.widgets.push_back({"QLabel", "label", {}, {}});
    form.widgets.push_back({"QDoubleSpinBox", "station1", given("11"), given("SetNum")});
    form.widgets.push_back({"QComboBox", "portRing", given("13"), {}});
    form.widgets.push_back({"QPushButton", "openButton", given("12"), {}});
    return form;
}

TEST(PanelRules, BindsControlsByIdWithTheirCallbacks) {
    BoundPanel bound;
    Reason why;
    ASSERT_EQ(PanelBind(shipped(), 1, kCallbacks, 2, &bound, &why), 0)
        << ReasonFormat(why.text, why.args);
    EXPECT_EQ(bound.callback, panelCallback);
    // Four widgets give three controls, as the label has no ID. The ASSERT stops the test before
    // the indexing below could run past the end.
    ASSERT_EQ(bound.controls.size(), 3u);
    EXPECT_EQ(bound.controls[0].id, 11);
    EXPECT_EQ(bound.controls[0].kind, ControlKind::Numeric);
    EXPECT_EQ(bound.controls[0].callback, setNum);
    // The index counts all widgets of the form and not just the controls: the first control is
    // widget 1 because the label is widget 0.
    EXPECT_EQ(bound.controls[0].widget, 1u);
    EXPECT_EQ(bound.controls[1].kind, ControlKind::Ring);
    EXPECT_EQ(bound.controls[2].kind, ControlKind::Button);
    // A control may go without a callback: openButton has an ID and no callback name, and is still
    // bound.
    EXPECT_EQ(bound.controls[2].callback, nullptr);
}

TEST(PanelRules, RefusesWithTheReason) {
    struct Case {
        const char *what;
        // A plain function pointer is enough because the lambdas capture nothing. Each one damages
        // a single thing in the form.
        void (*spoil)(PanelForm &);
        int result;
        const char *reason;
    } cases[] = {
        {"no panel ID", [](PanelForm &f) { f.panelId = PanelValue(); }, ENGINE_ERR_PANEL,
         "has no panel 1 (no 'panelId' property on the form)"},
        {"another panel", [](PanelForm &f) { f.panelId = given("2"); }, ENGINE_ERR_PANEL,
         "holds panel 2, not panel 1"},
        {"a yes for a panel ID", [](PanelForm &f) { f.panelId = given("true", true); },
         ENGINE_ERR_PANEL, "holds panel true, not panel 1"},
        {"unknown panel callback", [](PanelForm &f) { f.callback = given("panel"); },
         ENGINE_ERR_CALLBACK, "panel callback 'panel' is not registered"},
        {"control callback on the panel", [](PanelForm &f) { f.callback = given("SetNum"); },
         ENGINE_ERR_CALLBACK, "panel callback 'SetNum' is not registered"},
        {"panel callback on a control", [](PanelForm &f) { f.widgets[1].callback = given("pnl"); },
         ENGINE_ERR_CALLBACK,
         "control callback 'pnl' of widget 'station1' (QDoubleSpinBox) is not registered"},
        {"callback without an ID", [](PanelForm &f) { f.widgets[0].callback = given("SetNum"); },
         ENGINE_ERR_FORMAT, "widget 'label' (QLabel) has a callback but no 'controlId'"},
        {"an ID twice", [](PanelForm &f) { f.widgets[2].controlId = given("11"); },
         ENGINE_ERR_FORMAT, "control ID 11 is used twice"},
        {"text as an ID", [](PanelForm &f) { f.widgets[2].controlId = given("thirteen"); },
         ENGINE_ERR_FORMAT,
         "widget 'portRing' (QComboBox) has control ID 'thirteen'; the panel takes 1 to 2147483647"},
        {"zero as an ID", [](PanelForm &f) { f.widgets[2].controlId = given("0"); },
         ENGINE_ERR_FORMAT,
         "widget 'portRing' (QComboBox) has control ID '0'; the panel takes 1 to 2147483647"},
        {"a yes as an ID", [](PanelForm &f) { f.widgets[2].controlId = given("true", true); },
         ENGINE_ERR_FORMAT,
         "widget 'portRing' (QComboBox) has control ID 'true'; the panel takes 1 to 2147483647"},
        {"a label as a control", [](PanelForm &f) { f.widgets[0].controlId = given("40"); },
         ENGINE_ERR_TYPE,
         "widget 'label' (QLabel) cannot be a control: use QDoubleSpinBox, QPushButton or "
         "QComboBox"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new form for each row, so that damage from one case cannot cause the refusal seen in
        // the next.
        PanelForm form = shipped();
        c.spoil(form);
        BoundPanel bound;
        Reason why;
        EXPECT_EQ(PanelBind(form, 1, kCallbacks, 2, &bound, &why), c.result);
        // The whole sentence is compared, so changing the wording of a reason, or the order of its
        // arguments, means changing its row here.
        EXPECT_EQ(ReasonFormat(why.text, why.args), c.reason);
    }
}

// The style sheets both engines show: what each one gives a field, a
// label and a button, or where it is refused.
TEST(PanelStyle, ReadsTheSubsetBothEnginesShowAndNothingElse) {
    // The expected values are for two widgets, a number field and a label. As 0 stands for "none",
    // a row cannot tell a black background from a missing one.
    struct Case {
        const char *sheet;
        const char *error; // nullptr: taken
        std::uint32_t fieldBackground; // 0: none
        int fieldPoints;
        int labelWeight; // 0: not set
    } cases[] = {
        {"background-color: #ffffe0; font-size: 18pt", nullptr, 0xffffe0, 18, 0},
        {"QDoubleSpinBox { font-size: 18pt; background-color: #ffffe0 }", nullptr, 0xffffe0, 18,
         0},
        {"QLabel, #station4 { background-color: rgb(1, 2, 3); font-weight: bold }", nullptr,
         0x010203, 0, 700},
        {"#station4 { background-color: #fff } QDoubleSpinBox { background-color: red }", nullptr,
         0xffffff, 0, 0}, // the name outweighs the class, whatever the order
        {"* { font-weight: 700 } QLabel { font-weight: normal }", nullptr, 0, 0, 400},
        {"QLabel { font-weight: 300 }", nullptr, 0, 0, 300},
        {"QLabel { font-weight: 600 }", nullptr, 0, 0, 600},
        {"QDoubleSpinBox#station4 { font-size: 12pt }", nullptr, 0, 12, 0},
        {"QDoubleSpinBox#station9 { font-size: 12pt }", nullptr, 0, 0, 0},
        {"border: 1px solid red", "border: 1px solid red", 0, 0, 0},
        {"QDoubleSpinBox:focus { color: red }", "QDoubleSpinBox:focus", 0, 0, 0},
        {"QWidget { color: red }", "QWidget", 0, 0, 0},
        {"QFrame { color: red }", "QFrame", 0, 0, 0}, // a QLabel is a QFrame
        {"QGroupBox QLabel { color: red }", "QGroupBox QLabel", 0, 0, 0},
        {"color: #12345", "color: #12345", 0, 0, 0},
        {"color: rgb(1, 2, 300)", "color: rgb(1, 2, 300)", 0, 0, 0},
        {"font-size: 1000pt", "font-size: 1000pt (1pt to 144pt, or 1px to 192px)", 0, 0, 0},
        {"font-size: 200px", "font-size: 200px (1pt to 144pt, or 1px to 192px)", 0, 0, 0},
        {"font-weight: 650", "font-weight: 650 (normal, bold, or 100 to 900 in hundreds)", 0, 0, 0},
        {"QLabel { color: red", "QLabel { color: red", 0, 0, 0},
        {"/* a note */ color: red", "/*", 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sheet);
        std::vector<PanelStyleRule> rules;
        std::string error;
        const bool taken = PanelStyleParse(c.sheet, &rules, &error);
        // Stops the test on a mismatch, so a refused sheet never reaches the style checks and a
        // null error is not compared with text.
        ASSERT_EQ(taken, c.error == nullptr) << error;
        if (!taken) {
            EXPECT_EQ(error, c.error);
            continue;
        }
        // A rule can reach the field by class or by name. In the sheet with "QLabel, #station4"
        // the name gives the field 0x010203, from rgb(1, 2, 3).
        const PanelStyle field = PanelStyleFor(rules, "QDoubleSpinBox", "station4");
        EXPECT_EQ(field.hasBackground ? field.background : 0u, c.fieldBackground);
        EXPECT_EQ(field.pointSize, c.fieldPoints);
        // This label has another name than the field, so only rules for its class, for "*" or
        // without a selector can reach it: "bold" on QLabel arrives as 700 and "normal" as 400.
        EXPECT_EQ(PanelStyleFor(rules, "QLabel", "portLabel").weight, c.labelWeight);
    }
}

// What a label takes for rich text is refused on every engine, so it must
// take in at least all that Qt's label renders as markup.
TEST(PanelCheck, TakesLabelTextWithMarkupForRichText) {
    // A "<" counts when something like a tag follows: "a < b" and "5 <6" stay plain. An entity
    // such as "&lt;" counts, but the "&1" of a shortcut key does not. A tag that first appears on
    // the second line does not make the text rich.
    const struct {
        const char *text;
        bool rich;
    } cases[] = {
        {"Station &1", false},
        {"Line 3: furnace zones", false},
        {"<b>Line 3</b>", true},
        {"  <html><head/><body><p>Zone</p></body></html>", true},
        {"<?xml version=\"1.0\"?><p>Zone</p>", true},
        {"Zone &lt;1&gt;", true},
        {"<!DOCTYPE html>", true},
        {"a < b", false},
        {"5 <6", false},
        {"first line\n<b>second</b>", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PanelMightBeRich(c.text), c.rich);
    }
}

// Places are filled by number and not by position, so "%2 then %1" swaps the two. A "%" without a
// matching argument stays as written, as "%3" does with one argument.
TEST(PanelRules, ReasonFormatFillsOnlyWhatItHas) {
    EXPECT_EQ(ReasonFormat("%1 of %2", {"3", "24"}), "3 of 24");
    EXPECT_EQ(ReasonFormat("%2 then %1", {"a", "b"}), "b then a");
    EXPECT_EQ(ReasonFormat("100% sure, %3", {"a"}), "100% sure, %3");
    EXPECT_EQ(ReasonFormat("%1", {"%2"}), "%2") << "an argument is never read again";
}

// The ring's list: file items first, each device once, the selection kept.
TEST(RingRules, ListsEachDeviceOnceAndKeepsTheSelection) {
    // Each pair is the label shown and the device behind it. Duplicates are judged by device: the
    // found ttyUSB0 is left out because "by-id/line" already leads there.
    const std::vector<RingPort> file = {{"by-id/line", "ttyUSB0"}, {"ttyUSB9", "ttyUSB9"}};
    struct Case {
        const char *what;
        std::vector<RingPort> found;
        // A selected port that is neither in the file nor found is added as the last row and
        // reported as gone, so the selection does not silently move to another port.
        std::string selected;
        std::vector<std::string> labels;
        bool gone;
    } cases[] = {
        {"the file's item names the same device",
         {{"ttyUSB0", "ttyUSB0"}, {"ttyS0", "ttyS0"}},
         "by-id/line",
         {"by-id/line", "ttyUSB9", "ttyS0"},
         false},
        {"a found port twice", {{"COM3", "COM3"}, {"com3", "COM3"}}, "COM3",
         {"by-id/line", "ttyUSB9", "COM3"}, false},
        {"the selected port has gone", {{"ttyS0", "ttyS0"}}, "ttyACM0",
         {"by-id/line", "ttyUSB9", "ttyS0", "ttyACM0"}, true},
        {"nothing selected", {}, "", {"by-id/line", "ttyUSB9"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // No rows shown so far are passed here; what the merge keeps of them is tested separately
        // below.
        const RingList list = RingMerge(file, c.found, c.selected);
        EXPECT_EQ(list.labels, c.labels);
        EXPECT_EQ(list.selectedGone, c.gone);
    }
}

TEST(RingRules, KeepsTheRowsShownUpToTheFirstChange) {
    const std::vector<RingPort> file = {{"ttyUSB9", "ttyUSB9"}};
    const std::vector<RingPort> found = {{"ttyS0", "ttyS0"}, {"ttyS2", "ttyS2"}};
    // The fourth argument is what the ring shows now. The merged list is ttyUSB9, ttyS0, ttyS2,
    // which differs from it at the third row, so two rows can stay and the rest must be rebuilt,
    // even though ttyS2 is in both.
    RingList list = RingMerge(file, found, "ttyUSB9", {"ttyUSB9", "ttyS0", "ttyS1", "ttyS2"});
    EXPECT_EQ(list.kept, 2u);
    EXPECT_FALSE(list.unchanged());
    list = RingMerge(file, found, "ttyUSB9", {"ttyUSB9", "ttyS0", "ttyS2"});
    EXPECT_TRUE(list.unchanged());
    list = RingMerge(file, found, "ttyUSB9", {"ttyUSB9", "ttyS0", "ttyS2", "ttyS3"});
    // The three merged rows all match, but a fourth is still shown. A kept count equal to the new
    // length is thus not enough to call the list unchanged.
    EXPECT_EQ(list.kept, 3u);
    EXPECT_FALSE(list.unchanged()) << "a row to take away";
}

// Runs of digits compare as numbers, so COM2 comes before COM10. Case is ignored when looking for
// duplicates, and the spelling that came first is the one kept: "com3" and not "COM3".
TEST(PortNames, SortNaturallyEachOnce) {
    EXPECT_EQ(PortSortUnique({"COM10", "COM2", "com3", "COM1", "COM3"}),
              (std::vector<std::string>{"COM1", "COM2", "com3", "COM10"}));
    EXPECT_TRUE(PortNaturalLess("COM9", "COM10"));
    EXPECT_FALSE(PortNaturalLess("COM10", "COM9"));
    EXPECT_TRUE(PortNaturalLess("COM1", "COM1A"));
    EXPECT_EQ(PortDevicePath("COM10"), "\\\\.\\COM10");
    EXPECT_EQ(PortDevicePath("\\\\.\\COM3"), "\\\\.\\COM3");
    // The key drops the prefix and the case, so different spellings of one port compare equal.
    EXPECT_EQ(PortKey("\\\\.\\com7"), "COM7");
}

// Which page a key turns to: forward and back, round from the end on a
// press, stopping at the end while held; nowhere to go with one page.
TEST(PageKeys, APressGoesRoundAHeldKeyStopsAtTheEnd) {
    // With three pages, going forward from page 2 gives 0 on a press but stays at 2 while held. A
    // current page outside the range, such as 5 of 3 or -1, comes back unchanged, as does page 0
    // when there are no pages, so the result is a valid index only if the input was one.
    const struct {
        int count, current;
        bool back, held;
        int page;
    } rows[] = {
        {3, 0, false, false, 1}, {3, 1, false, false, 2}, {3, 2, false, false, 0},
        {3, 2, false, true, 2},  {3, 1, false, true, 2},  {3, 0, true, false, 2},
        {3, 0, true, true, 0},   {3, 2, true, true, 1},   {3, 1, true, false, 0},
        {2, 1, false, true, 1},  {2, 1, false, false, 0}, {2, 0, true, false, 1},
        {1, 0, false, false, 0}, {1, 0, true, true, 0},   {0, 0, false, false, 0},
        {3, 5, false, false, 5}, {3, -1, true, false, -1},
    };
    for (const auto &row : rows)
        EXPECT_EQ(PageKeyTurn(row.count, row.current, row.back, row.held), row.page)
            << row.count << " pages, on " << row.current << (row.back ? ", back" : ", forward")
            << (row.held ? ", held" : ", pressed");
}

} // namespace
