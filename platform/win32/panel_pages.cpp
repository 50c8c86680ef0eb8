#include "platform/win32/panel_pages.h"

#include "platform/page_keys.h"

#include <commctrl.h>

#include <string>

namespace {

// A key as mnemonics are compared: folded by the system's own case
// mapping, as the dialog manager folds them, for every script; the C
// library's folds only what its locale knows ("C": A to Z).
wchar_t folded(wchar_t c) {
    CharLowerBuffW(&c, 1);
    return c;
}

// The key a text's "&x" names, folded; 0: none ("&&" is an ampersand).
wchar_t mnemonic(const std::wstring &text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == L'&') {
            if (text[i + 1] != L'&')
                return folded(text[i + 1]);
            ++i;
        }
    return 0;
}

std::wstring textOf(HWND window) {
    std::wstring text(std::size_t(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(std::size_t(GetWindowTextW(window, &text[0], int(text.size()))));
    return text;
}

std::wstring tabTitle(HWND control, int index) {
    wchar_t text[256] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 255;
    SendMessageW(control, TCM_GETITEMW, WPARAM(index), reinterpret_cast<LPARAM>(&item));
    return text;
}

bool isLabel(HWND window) {
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    return lstrcmpiW(name, L"Static") == 0 &&
           !(GetWindowLongPtrW(window, GWL_STYLE) & SS_NOPREFIX);
}

bool visibleAndEnabled(HWND window) {
    return IsWindowVisible(window) && IsWindowEnabled(window);
}

} // namespace

void PanelPages::build(const FormWidget &top, const std::map<const FormWidget *, HWND> &windows) {
    tabs_.clear();
    on_.clear();
    order_.clear();
    visit(top, Path(), windows);
}

void PanelPages::stack(HWND panel) {
    if (tabs_.empty())
        return;
    order_.clear();
    for (HWND w = GetWindow(panel, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        order_.push_back(w);
    for (std::size_t t = 0; t < tabs_.size(); ++t) {
        // Right under the lowest control on its pages: over whatever holds
        // the tab widget (a group box, a frame), which is made before it.
        HWND lowest = nullptr;
        for (HWND w = GetWindow(panel, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
            auto it = on_.find(w);
            if (it == on_.end())
                continue;
            for (const auto &step : it->second)
                if (step.first == t)
                    lowest = w;
        }
        if (lowest)
            SetWindowPos(tabs_[t].control, lowest, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    }
}

HWND PanelPages::nextTabStop(HWND panel, HWND from, bool previous) const {
    if (order_.empty())
        return GetNextDlgTabItem(panel, from, previous);
    const std::size_t n = order_.size();
    std::size_t at = previous ? 0 : n - 1; // no control: from the last (or the first)
    if (from) {
        at = n;
        for (std::size_t i = 0; i < n; ++i)
            if (order_[i] == from)
                at = i;
        if (at == n)
            return GetNextDlgTabItem(panel, from, previous);
    }
    for (std::size_t step = 1; step <= n; ++step) {
        HWND w = order_[(previous ? at + n - step : at + step) % n];
        if ((GetWindowLongPtrW(w, GWL_STYLE) & WS_TABSTOP) && visibleAndEnabled(w))
            return w;
    }
    return from;
}

void PanelPages::visit(const FormWidget &w, const Path &path,
                       const std::map<const FormWidget *, HWND> &windows) {
    auto it = windows.find(&w);
    if (it != windows.end() && it->second)
        on_[it->second] = path;
    if (w.className == "QTabWidget" && it != windows.end() && it->second) {
        const std::size_t index = tabs_.size();
        Tabs tabs;
        tabs.control = it->second;
        tabs.count = int(w.children.size());
        tabs.current = std::atoi(FormText(w, "currentIndex").c_str());
        tabs.remembered.assign(w.children.size(), nullptr);
        SendMessageW(tabs.control, TCM_SETCURSEL, WPARAM(tabs.current), 0);
        tabs_.push_back(tabs);
        for (std::size_t page = 0; page < w.children.size(); ++page) {
            Path inner = path;
            inner.emplace_back(index, int(page));
            visit(w.children[page], inner, windows);
        }
        return;
    }
    for (const FormWidget &child : w.children)
        visit(child, path, windows);
    if (w.layout)
        visitLayout(*w.layout, path, windows);
}

void PanelPages::visitLayout(const FormLayout &l, const Path &path,
                             const std::map<const FormWidget *, HWND> &windows) {
    for (const FormLayoutItem &item : l.items) {
        if (item.kind == FormLayoutItem::Widget)
            visit(item.widget, path, windows);
        else if (item.kind == FormLayoutItem::Layout && item.layout)
            visitLayout(*item.layout, path, windows);
    }
}

bool PanelPages::shown(const Path &path) const {
    for (const auto &[tabs, page] : path)
        if (tabs_[tabs].current != page)
            return false;
    return true;
}

bool PanelPages::onPage(HWND window, std::size_t tabs, int page) const {
    auto it = on_.find(window);
    if (it == on_.end())
        return false;
    for (const auto &step : it->second)
        if (step.first == tabs && step.second == page)
            return true;
    return false;
}

void PanelPages::show() {
    // What comes forward first, so that the focus has somewhere to go
    // before what it was on is hidden.
    for (const auto &[window, path] : on_)
        if (shown(path) && !(GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE))
            ShowWindow(window, SW_SHOWNA);
    for (const auto &[window, path] : on_)
        if (!shown(path) && (GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE))
            ShowWindow(window, SW_HIDE);
}

void PanelPages::remember(HWND focus) {
    auto it = on_.find(focus);
    if (it == on_.end())
        return;
    for (const auto &[tabs, page] : it->second)
        tabs_[tabs].remembered[std::size_t(page)] = focus;
}

HWND PanelPages::tabControlOf(HWND window) const {
    auto it = on_.find(window);
    return it == on_.end() || it->second.empty() ? nullptr : tabs_[it->second.back().first].control;
}

std::vector<HWND> PanelPages::tabControls() const {
    std::vector<HWND> controls;
    for (const Tabs &tabs : tabs_)
        controls.push_back(tabs.control);
    return controls;
}

int PanelPages::tabsOf(HWND focus) const {
    for (std::size_t t = 0; t < tabs_.size(); ++t)
        if (tabs_[t].control == focus)
            return int(t);
    auto it = on_.find(focus);
    return it == on_.end() || it->second.empty() ? -1 : int(it->second.back().first);
}

void PanelPages::turn(std::size_t t, int page, HWND panel) {
    Tabs &tabs = tabs_[t];
    if (page == tabs.current)
        return;
    HWND focus = GetFocus();
    const bool focusWasOnOldPage = focus && onPage(focus, t, tabs.current);
    if (focusWasOnOldPage)
        remember(focus);
    tabs.current = page;
    SendMessageW(tabs.control, TCM_SETCURSEL, WPARAM(page), 0);
    // Forward first, then the focus, then the old page away: the field
    // the focus leaves commits as it does on any other way out.
    for (const auto &[window, path] : on_)
        if (shown(path) && !(GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE))
            ShowWindow(window, SW_SHOWNA);
    if (focusWasOnOldPage) {
        HWND target = tabs.remembered[std::size_t(page)];
        if (!target || !visibleAndEnabled(target) || !onPage(target, t, page)) {
            target = nullptr;
            for (HWND w = GetWindow(panel, GW_CHILD); w && !target; w = GetWindow(w, GW_HWNDNEXT))
                if ((GetWindowLongPtrW(w, GWL_STYLE) & WS_TABSTOP) && visibleAndEnabled(w) &&
                    onPage(w, t, page))
                    target = w;
        }
        SetFocus(target ? target : tabs.control);
    }
    show();
    // The whole tab widget drawn anew, each control on it included: the
    // controls of the page turned away leave their place to those of the
    // new one, which do not all cover it the same way (seen under wine:
    // the old fields' borders stayed inside the new ones).
    RECT area;
    GetWindowRect(tabs.control, &area);
    MapWindowPoints(HWND_DESKTOP, panel, reinterpret_cast<POINT *>(&area), 2);
    RedrawWindow(panel, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void PanelPages::selected(HWND tabControl) {
    for (std::size_t t = 0; t < tabs_.size(); ++t)
        if (tabs_[t].control == tabControl) {
            const int page = int(SendMessageW(tabControl, TCM_GETCURSEL, 0, 0));
            // The tab control has turned already; turn() turns the rest.
            const int before = tabs_[t].current;
            SendMessageW(tabControl, TCM_SETCURSEL, WPARAM(before), 0);
            if (page >= 0)
                turn(t, page, GetParent(tabControl));
        }
}

bool PanelPages::key(HWND panel, const MSG &msg) {
    if (tabs_.empty())
        return false;
    HWND focus = GetFocus();
    if (focus)
        remember(focus);
    if (msg.message == WM_KEYDOWN && GetKeyState(VK_CONTROL) < 0 &&
        (msg.wParam == VK_TAB || msg.wParam == VK_PRIOR || msg.wParam == VK_NEXT)) {
        const int t = tabsOf(focus);
        if (t < 0 || tabs_[std::size_t(t)].count < 2)
            return false;
        const Tabs &tabs = tabs_[std::size_t(t)];
        const bool back = msg.wParam == VK_PRIOR ||
                          (msg.wParam == VK_TAB && GetKeyState(VK_SHIFT) < 0);
        // Bit 30: the key was already down, an auto-repeat.
        const bool held = (msg.lParam & (1 << 30)) != 0;
        turn(std::size_t(t), PageKeyTurn(tabs.count, tabs.current, back, held), panel);
        return true;
    }
    // Tab and Shift+Tab in the order the controls were made: the dialog
    // manager's follows the z-order, where a tab control is now under its
    // pages' controls.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && !order_.empty() &&
        GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0) {
        if (focus && (SendMessageW(focus, WM_GETDLGCODE, msg.wParam,
                                   reinterpret_cast<LPARAM>(&msg)) &
                      (DLGC_WANTTAB | DLGC_WANTMESSAGE)))
            return false;
        if (HWND next = nextTabStop(panel, focus == panel ? nullptr : focus, GetKeyState(VK_SHIFT) < 0))
            SendMessageW(panel, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
        return true;
    }
    if (msg.message != WM_SYSCHAR)
        return false;
    const wchar_t wanted = folded(wchar_t(msg.wParam));
    // A label shown has it: the dialog manager's, as on any panel.
    for (HWND w = GetWindow(panel, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        if (isLabel(w) && visibleAndEnabled(w) && mnemonic(textOf(w)) == wanted)
            return false;
    // A tab shown has it: its page comes forward.
    for (std::size_t t = 0; t < tabs_.size(); ++t) {
        if (!visibleAndEnabled(tabs_[t].control))
            continue;
        for (int page = 0; page < tabs_[t].count; ++page)
            if (mnemonic(tabTitle(tabs_[t].control, page)) == wanted) {
                turn(t, page, panel);
                return true;
            }
    }
    // A label on a page not shown: its pages come forward, and the dialog
    // manager goes on from the label as it does for any label.
    for (HWND w = GetWindow(panel, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        auto it = on_.find(w);
        if (it == on_.end() || shown(it->second) || !isLabel(w) || !IsWindowEnabled(w) ||
            mnemonic(textOf(w)) != wanted)
            continue;
        for (const auto &[tabs, page] : it->second)
            turn(tabs, page, panel);
        return false;
    }
    return false;
}
