// A panel's tab widgets on Win32, as Qt's panel has them: a tab control
// for each, and its pages as what shows and hides with each tab (a page
// has no window of its own). Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDn and
// Ctrl+PgUp turn the pages of the tab widget the focus is in; Alt and a
// tab's mnemonic turns to that tab; Alt and a label's mnemonic reaches the
// label on a page not shown. Leaving a page moves the focus as Qt moves
// it: to where it last was on the new page, or its first tab stop.
//
//   PanelPages::build     find the tab widgets and what each page holds
//   PanelPages::show      show what the current pages hold, hide the rest
//   PanelPages::selected  the tab control says it was turned
//   PanelPages::key       a key for the pages, before the dialog manager
//   PanelPages::stack     each tab control under what its pages hold
//   PanelPages::nextTabStop  the tab order, as the controls were made
#ifndef KELVADRO_PLATFORM_WIN32_PANEL_PAGES_H
#define KELVADRO_PLATFORM_WIN32_PANEL_PAGES_H

#include "platform/panel/form.h"

#include <windows.h>

#include <map>
#include <utility>
#include <vector>

class PanelPages {
  public:
    // `windows`: each widget's window, or nullptr.
    void build(const FormWidget &top, const std::map<const FormWidget *, HWND> &windows);
    void show();
    void selected(HWND tabControl);
    // true: the key turned a page and is done. An Alt+mnemonic that only
    // brings its label's page forward is left to the dialog manager.
    bool key(HWND panel, const MSG &msg);
    // The tab control whose page a window is on (the innermost); nullptr: none.
    HWND tabControlOf(HWND window) const;
    std::vector<HWND> tabControls() const;
    // Each tab control put under the controls on its pages, as a property
    // sheet's pages are over its tab control: a tab control drawn anew
    // (a theme or setting changed) draws its pane around them, not over
    // them. The panel's children are made in tab order; that order is kept.
    void stack(HWND panel);
    // GetNextDlgTabItem in the order the controls were made: the dialog
    // manager's follows the z-order, where a tab control is now after its
    // pages' controls.
    HWND nextTabStop(HWND panel, HWND from, bool previous) const;

  private:
    struct Tabs {
        HWND control = nullptr;
        int count = 0;
        int current = 0;
        std::vector<HWND> remembered; // per page: where the focus last was
    };
    using Path = std::vector<std::pair<std::size_t, int>>; // (tabs, page), outermost first

    void visit(const FormWidget &w, const Path &path,
               const std::map<const FormWidget *, HWND> &windows);
    void visitLayout(const FormLayout &l, const Path &path,
                     const std::map<const FormWidget *, HWND> &windows);
    bool shown(const Path &path) const;
    bool onPage(HWND window, std::size_t tabs, int page) const;
    void turn(std::size_t tabs, int page, HWND panel);
    void remember(HWND focus);
    int tabsOf(HWND focus) const; // the innermost tab widget the focus is in; -1: none

    std::vector<Tabs> tabs_;
    std::map<HWND, Path> on_;
    std::vector<HWND> order_; // the panel's children in tab order, once stacked
};

#endif
