// The panels an engine has loaded, the same on every engine: each by its
// handle, its controls by ID, the callbacks they reach and the panel last
// shown. An engine keeps its own window type in its Panel and Control; the
// registry does the rest.
//
//   engineDispatch          runs one callback; none while another runs
//   PanelRegistry::add      a new panel's handle (from 1)
//   PanelRegistry::find     a panel by handle; nullptr when unknown or gone
//   PanelRegistry::control  a control by ID, of the kind asked for
//   PanelRegistry::commit   EVENT_COMMIT to a control's callback
//   PanelRegistry::event    an event to the panel's callback
//   PanelRegistry::take     forgets a panel, and hands it back
//
// `control` returns 0, or ENGINE_ERR_PANEL, _CONTROL or _TYPE.
//
// A Panel has `window` (false once gone), `callback` and `controls`, a map
// of ID to Control; a Control has `window`, `kind` and `callback`.
#ifndef KELVADRO_PLATFORM_PANEL_REGISTRY_H
#define KELVADRO_PLATFORM_PANEL_REGISTRY_H

#include "platform/engine.h"
#include "platform/panel/rules.h"

#include <functional>
#include <map>
#include <utility>

// Callbacks never overlap: one that arrives while another runs (from
// inside a modal question) is dropped.
void engineDispatch(const std::function<void()> &fn);

template <typename Panel> class PanelRegistry {
  public:
    int add(Panel panel) {
        const int handle = next_++;
        panels_[handle] = std::move(panel);
        return handle;
    }

    Panel *find(int handle) {
        auto it = panels_.find(handle);
        return it == panels_.end() || !it->second.window ? nullptr : &it->second;
    }

    template <typename Control>
    int control(int panel, int id, ControlKind kind, Control **out) {
        Panel *p = find(panel);
        if (!p)
            return ENGINE_ERR_PANEL;
        auto it = p->controls.find(id);
        if (it == p->controls.end() || !it->second.window)
            return ENGINE_ERR_CONTROL;
        if (it->second.kind != kind)
            return ENGINE_ERR_TYPE;
        *out = &it->second;
        return 0;
    }

    void commit(int panel, int id) {
        Panel *p = find(panel);
        if (!p)
            return;
        auto it = p->controls.find(id);
        if (it == p->controls.end() || !it->second.callback)
            return;
        CtrlCallbackPtr callback = it->second.callback;
        engineDispatch([=] { callback(panel, id, EVENT_COMMIT, nullptr, 0, 0); });
    }

    void event(int panel, int event) {
        Panel *p = find(panel);
        if (!p || !p->callback)
            return;
        PanelCallbackPtr callback = p->callback;
        engineDispatch([=] { callback(panel, event, nullptr, 0, 0); });
    }

    // False when there is no such panel.
    bool take(int handle, Panel *out) {
        auto it = panels_.find(handle);
        if (it == panels_.end())
            return false;
        *out = std::move(it->second);
        panels_.erase(it);
        return true;
    }

    std::map<int, Panel> &all() { return panels_; }

    void shown(int handle) { lastShown_ = handle; }
    Panel *lastShown() { return find(lastShown_); }

  private:
    std::map<int, Panel> panels_;
    int next_ = 1;
    int lastShown_ = 0;
};

#endif
