// Controls' accessible names and descriptions, for screen readers.
//
// Setting one takes COM and the accessibility service (ole32, oleaut32,
// oleacc, and the service's own start): a tenth of the panel's start-up,
// spent for readers that most stations never run. So what the panel says
// waits with the control until someone asks for it: every reader, through
// the accessibility proxies or UI Automation, first sends the control (or
// its panel) WM_GETOBJECT, and everything waiting is said then, before the
// answer. From then on it is said at once.
#include "platform/win32/engine_win32.h"
#include "platform/win32/numeric_field.h"

#include <commctrl.h>
#include <initguid.h>
#include <objbase.h>
#include <oleacc.h>

#include <map>

namespace {

// The system's accessibility properties, where it has them (wine has none).
IAccPropServices *accessibility() {
    static IAccPropServices *services = []() -> IAccPropServices * {
        HMODULE ole = LoadLibraryExW(L"ole32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!ole)
            return nullptr;
        auto initialize = reinterpret_cast<decltype(&CoInitializeEx)>(
            reinterpret_cast<void *>(GetProcAddress(ole, "CoInitializeEx")));
        auto create = reinterpret_cast<decltype(&CoCreateInstance)>(
            reinterpret_cast<void *>(GetProcAddress(ole, "CoCreateInstance")));
        IAccPropServices *made = nullptr;
        if (!initialize || !create || FAILED(initialize(nullptr, COINIT_APARTMENTTHREADED)) ||
            FAILED(create(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                          IID_IAccPropServices, reinterpret_cast<void **>(&made))))
            return nullptr;
        return made;
    }();
    return services;
}

void systemAnnotate(HWND control, bool description, const wchar_t *text) {
    IAccPropServices *services = accessibility();
    if (!services)
        return;
    const MSAAPROPID &property = description ? PROPID_ACC_DESCRIPTION : PROPID_ACC_NAME;
    if (text)
        services->SetHwndPropStr(control, DWORD(OBJID_CLIENT), CHILDID_SELF, property, text);
    else
        services->ClearHwndProps(control, DWORD(OBJID_CLIENT), CHILDID_SELF, &property, 1);
}

EngineAnnotator annotator = systemAnnotate;
bool asked = false;

// What a control has to say that no one has asked for yet.
struct Waiting {
    bool hasName = false, hasDescription = false;
    std::wstring name, description;
};
std::map<HWND, Waiting> waiting;

const UINT_PTR kWaitingId = 0x4b41; // this file's subclass among the control's others

LRESULT CALLBACK waitingProc(HWND control, UINT message, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR) {
    if (message == WM_GETOBJECT) {
        engineAccessibilityAsked();
    } else if (message == WM_NCDESTROY) {
        engineAccessibleGone(control);
    }
    return DefSubclassProc(control, message, w, l);
}

Waiting &wait(HWND control) {
    auto it = waiting.find(control);
    if (it == waiting.end()) {
        it = waiting.emplace(control, Waiting{}).first;
        // A subclass costs every message the control gets a lookup (under
        // wine a call to the server): the fields, the most of the panel's
        // controls, watch for the question themselves.
        if (!engineIsField(control))
            SetWindowSubclass(control, waitingProc, kWaitingId, 0);
    }
    return it->second;
}

} // namespace

EngineAnnotator engineSetAnnotator(EngineAnnotator replacement) {
    EngineAnnotator previous = annotator;
    annotator = replacement ? replacement : systemAnnotate;
    asked = false;
    return previous;
}

void engineAccessibleGone(HWND control) {
    waiting.erase(control);
    RemoveWindowSubclass(control, waitingProc, kWaitingId);
}

void engineAccessibilityAsked() {
    asked = true;
    // Said one control at a time and taken out first: saying it may send
    // messages that reach a control still waiting.
    while (!waiting.empty()) {
        const HWND control = waiting.begin()->first;
        const Waiting said = waiting.begin()->second;
        waiting.erase(waiting.begin());
        RemoveWindowSubclass(control, waitingProc, kWaitingId);
        if (said.hasName)
            annotator(control, false, said.name.c_str());
        if (said.hasDescription)
            annotator(control, true, said.description.c_str());
    }
}

void engineSetAccessible(HWND control, const std::string &name, const std::string &description) {
    if (!name.empty()) {
        const std::wstring wide = engineWide(name);
        if (asked) {
            annotator(control, false, wide.c_str());
        } else {
            Waiting &w = wait(control);
            w.hasName = true;
            w.name = wide;
        }
    }
    if (!description.empty())
        engineSetDescription(control, engineWide(description));
}

void engineSetDescription(HWND control, const std::wstring &text) {
    if (asked) {
        annotator(control, true, text.empty() ? nullptr : text.c_str());
        return;
    }
    // Nothing has been said yet, so a description taken back before anyone
    // asked is simply not said.
    if (text.empty()) {
        auto it = waiting.find(control);
        if (it != waiting.end())
            it->second.hasDescription = false;
        return;
    }
    Waiting &w = wait(control);
    w.hasDescription = true;
    w.description = text;
}
