/*
 * Keeps drop-down lists whose rows are the file's items and, where asked, the serial ports the
 * machine has now. Showing or opening a ring calls listAgain, whose thread gathers the ports,
 * leaves them in the ring's shared `found` and posts WM_ENGINE_LISTED to the combo's parent.
 * engineRingListed then takes the result up or, while the list is open, leaves it for
 * engineRingClosedUp. Both end in applyListing, which replaces the rows after those RingMerge
 * keeps. The rings and their windows belong to the panel's thread; `found` is shared under its
 * lock.
 */
#include "platform/win32/port_ring.h"

#include "platform/ring_rules.h"
#include "platform/win32/port_names.h"

#include <commctrl.h>
#include <devguid.h>
#include <setupapi.h>

#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

struct Ring {
    HWND panel = nullptr;
    HWND combo = nullptr;
    std::vector<std::string> fileItems;
    bool listsPorts = false;
    bool listing = false; // a listing thread is running
    bool waits = false;   // a listing arrived while the list was open
    std::string note;
    // Filled by the listing thread, taken on the panel's.
    std::shared_ptr<std::mutex> lock = std::make_shared<std::mutex>();
    std::shared_ptr<std::vector<std::string>> found = std::make_shared<std::vector<std::string>>();
};

// Has no lock: the listing thread works on its own copies of handles and pointers and never looks
// a ring up here.
std::map<HWND, std::unique_ptr<Ring>> rings;
std::vector<std::string> (*portLister)() = nullptr;

Ring *find(HWND combo) {
    auto it = rings.find(combo);
    return it == rings.end() ? nullptr : it->second.get();
}

std::vector<std::string> registryPorts() {
    std::vector<std::string> names;
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return names;
    for (DWORD i = 0;; ++i) {
        wchar_t value[256];
        wchar_t data[64];
        // Both lengths are set anew each turn, as the call overwrites them. The data's leaves one
        // wchar_t free: registry text may come without its terminator, and 126 bytes at most put
        // the zero at data[63], the last place.
        DWORD valueLength = 256, dataBytes = sizeof data - sizeof(wchar_t), type = 0;
        const LONG rc = RegEnumValueW(key, i, value, &valueLength, nullptr, &type,
                                      reinterpret_cast<BYTE *>(data), &dataBytes);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        if (rc != ERROR_SUCCESS || type != REG_SZ)
            continue;
        data[dataBytes / sizeof(wchar_t)] = L'\0';
        if (data[0])
            names.push_back(engineUtf8(data));
    }
    RegCloseKey(key);
    return names;
}

// SetupAPI is loaded by the listing thread, once the panel is on screen:
// it brings a good part of the system's device stack with it, and the panel
// need not wait for that.
struct SetupApi {
    decltype(&SetupDiGetClassDevsW) getClassDevs = nullptr;
    decltype(&SetupDiEnumDeviceInfo) enumDeviceInfo = nullptr;
    decltype(&SetupDiOpenDevRegKey) openDevRegKey = nullptr;
    decltype(&SetupDiDestroyDeviceInfoList) destroyDeviceInfoList = nullptr;
};

// Loaded once and kept, even when that failed: without the DLL every pointer stays null and
// classPorts finds nothing. Several rings may list at once, each on its own thread; the static's
// initialisation lets one load while the others wait.
const SetupApi &setupApi() {
    static const SetupApi api = [] {
        SetupApi loaded;
        HMODULE module = LoadLibraryExW(L"setupapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!module)
            return loaded;
        auto find = [module](const char *name) {
            return reinterpret_cast<void *>(GetProcAddress(module, name));
        };
        loaded.getClassDevs = reinterpret_cast<decltype(loaded.getClassDevs)>(find("SetupDiGetClassDevsW"));
        loaded.enumDeviceInfo =
            reinterpret_cast<decltype(loaded.enumDeviceInfo)>(find("SetupDiEnumDeviceInfo"));
        loaded.openDevRegKey =
            reinterpret_cast<decltype(loaded.openDevRegKey)>(find("SetupDiOpenDevRegKey"));
        loaded.destroyDeviceInfoList = reinterpret_cast<decltype(loaded.destroyDeviceInfoList)>(
            find("SetupDiDestroyDeviceInfoList"));
        return loaded;
    }();
    return api;
}

std::vector<std::string> classPorts() {
    std::vector<std::string> names;
    const SetupApi &api = setupApi();
    if (!api.getClassDevs || !api.enumDeviceInfo || !api.openDevRegKey ||
        !api.destroyDeviceInfoList)
        return names;
    // DIGCF_PRESENT leaves out ports once installed and since unplugged.
    HDEVINFO devices = api.getClassDevs(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (devices == INVALID_HANDLE_VALUE)
        return names;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD i = 0; api.enumDeviceInfo(devices, i, &device); ++i) {
        HKEY key = api.openDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
        // Failure here is INVALID_HANDLE_VALUE, not null; such a device is skipped and the rest
        // are still listed.
        if (key == INVALID_HANDLE_VALUE)
            continue;
        wchar_t name[64];
        DWORD bytes = sizeof name - sizeof(wchar_t), type = 0;
        if (RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE *>(name),
                             &bytes) == ERROR_SUCCESS &&
            type == REG_SZ) {
            name[bytes / sizeof(wchar_t)] = L'\0';
            const std::string port = engineUtf8(name);
            // The ports class also holds printer ports (LPT1).
            if (port.rfind("COM", 0) == 0)
                names.push_back(port);
        }
        RegCloseKey(key);
    }
    api.destroyDeviceInfoList(devices);
    return names;
}

void setNote(Ring &r, const std::string &text) {
    if (text == r.note)
        return;
    r.note = text;
    engineSetNote(r.combo, text);
}

std::string itemText(HWND combo, int index) {
    const LRESULT n = SendMessageW(combo, CB_GETLBTEXTLEN, WPARAM(index), 0);
    if (n == CB_ERR)
        return std::string();
    // The length counts no terminator, but CB_GETLBTEXT writes one: room is made for it, then cut
    // off again.
    std::wstring text(std::size_t(n) + 1, L'\0');
    SendMessageW(combo, CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(std::size_t(n));
    return engineUtf8(text);
}

void applyListing(Ring &r, const std::vector<std::string> &found) {
    const int current = int(SendMessageW(r.combo, CB_GETCURSEL, 0, 0));
    const std::string selected = current >= 0 ? itemText(r.combo, current) : std::string();
    std::vector<RingPort> file, machine;
    for (const std::string &item : r.fileItems)
        file.push_back({item, PortKey(item)});
    for (const std::string &port : found)
        machine.push_back({port, PortKey(port)});
    const int count = int(SendMessageW(r.combo, CB_GETCOUNT, 0, 0));
    std::vector<std::string> shown;
    for (int i = 0; i < count; ++i)
        shown.push_back(itemText(r.combo, i));
    const RingList list = RingMerge(file, machine, selected, shown);
    // Set before the return below: the note can change while the rows stay as they are.
    setNote(r, list.selectedGone
                   ? ReasonFormat(engineText("PortRing", RingReasons::kGone), {selected})
                   : std::string());
    if (list.unchanged())
        return;
    const int keep = int(list.kept);
    // From the end up, so that the indexes still to go do not shift: of five rows with three kept,
    // 4 goes, then 3, and labels[3] onward are added after them.
    for (int i = count - 1; i >= keep; --i)
        SendMessageW(r.combo, CB_DELETESTRING, WPARAM(i), 0);
    int select = 0;
    for (std::size_t i = 0; i < list.labels.size(); ++i) {
        if (int(i) >= keep)
            SendMessageW(r.combo, CB_ADDSTRING, 0,
                         reinterpret_cast<LPARAM>(engineWide(list.labels[i]).c_str()));
        // Found by its text, since the row may have moved; with no match the first row is
        // selected.
        if (list.labels[i] == selected)
            select = int(i);
    }
    SendMessageW(r.combo, CB_SETCURSEL, WPARAM(select), 0);
}

// The listing thread's latest result, applied on the panel's thread.
void applyLatest(Ring &r) {
    std::vector<std::string> found;
    {
        std::lock_guard<std::mutex> guard(*r.lock);
        found = *r.found;
    }
    applyListing(r, found);
}

void listAgain(Ring &r) {
    // One thread at a time for a ring: a call during a listing is dropped, not queued, until
    // engineRingListed clears the flag.
    if (!r.listsPorts || r.listing)
        return;
    r.listing = true;
    HWND panel = GetParent(r.combo);
    HWND combo = r.combo;
    auto lock = r.lock;
    auto found = r.found;
    // Takes the handles and a share of the lock and the result, not the Ring, which may be
    // forgotten before the thread ends. The message is posted after the result is stored, so
    // whoever gets it finds the ports there.
    std::thread([panel, combo, lock, found] {
        std::vector<std::string> ports = engineListPorts();
        {
            std::lock_guard<std::mutex> guard(*lock);
            *found = std::move(ports);
        }
        PostMessageW(panel, WM_ENGINE_LISTED, 0, reinterpret_cast<LPARAM>(combo));
    }).detach();
}

} // namespace

std::vector<std::string> engineListPorts() {
    std::vector<std::string> names;
    if (portLister) {
        names = portLister();
    } else {
        // Either source may come back empty and the other still counts. The class's names go
        // first, so theirs is the spelling PortSortUnique keeps.
        names = classPorts();
        const std::vector<std::string> more = registryPorts();
        names.insert(names.end(), more.begin(), more.end());
    }
    return PortSortUnique(names);
}

// nullptr brings back the machine's own ports. The function given is called on listing threads,
// not the panel's.
void engineSetPortLister(std::vector<std::string> (*lister)()) {
    portLister = lister;
}

// Starts no listing itself: the combo holds the file's items, the first one selected, until a
// listing is applied. If the window cannot be made, no ring is kept.
HWND engineCreateRing(HWND parent, int id, const std::vector<std::string> &items,
                      bool listsPorts, const RECT &at) {
    // CBS_SORT stays off: the file's items keep the file's order.
    HWND combo = CreateWindowExW(0, L"COMBOBOX", L"",
                                 WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                                 at.left, at.top, at.right - at.left, at.bottom - at.top, parent,
                                 reinterpret_cast<HMENU>(INT_PTR(id)), engineInstance(), nullptr);
    if (!combo)
        return nullptr;
    auto ring = std::make_unique<Ring>();
    ring->panel = parent;
    ring->combo = combo;
    ring->fileItems = items;
    ring->listsPorts = listsPorts;
    for (const std::string &item : items)
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(engineWide(item).c_str()));
    if (!items.empty())
        SendMessageW(combo, CB_SETCURSEL, 0, 0);
    rings[combo] = std::move(ring);
    return combo;
}

// Drops only the state; the combo windows are not destroyed here. A listing message that comes
// later finds no ring and does nothing.
void engineForgetRings(HWND panel) {
    // A listing thread still running holds its own share of what it fills.
    for (auto it = rings.begin(); it != rings.end();)
        it = it->second->panel == panel ? rings.erase(it) : std::next(it);
}

void engineRingShown(HWND ring) {
    engineRingDroppedDown(ring);
}

void engineRingDroppedDown(HWND ring) {
    if (Ring *r = find(ring))
        listAgain(*r);
}

void engineRingClosedUp(HWND ring) {
    Ring *r = find(ring);
    if (!r || !r->waits)
        return;
    r->waits = false;
    applyLatest(*r);
}

void engineRingListed(HWND ring) {
    Ring *r = find(ring);
    if (!r)
        return;
    // Cleared even when the result has to wait, so that the next opening can list again.
    r->listing = false;
    // Rows are not replaced while the operator is choosing among them; engineRingClosedUp applies
    // the result.
    if (SendMessageW(ring, CB_GETDROPPEDSTATE, 0, 0)) {
        r->waits = true;
        return;
    }
    applyLatest(*r);
}

bool engineRingListingWaits(HWND ring) {
    Ring *r = find(ring);
    return r && r->waits;
}

std::string engineRingNote(HWND ring) {
    Ring *r = find(ring);
    return r ? r->note : std::string();
}
