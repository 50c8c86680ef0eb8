// Engine operations that every engine builds the same way on its others.
// Compiled into each engine.
#include "platform/engine.h"
#include "platform/panel_registry.h"

#include <cstring>

void engineDispatch(const std::function<void()> &fn) {
    static bool inCallback = false;
    if (inCallback)
        return;
    inCallback = true;
    fn();
    inCallback = false;
}

int ConfirmPopup(const char *title, const char *message) {
    return ConfirmPopupWithDetail(title, message, nullptr);
}

int GetLabelFromIndex(int panel, int control, int index, char *label, std::size_t capacity) {
    std::string text;
    const int rc = GetLabelFromIndex(panel, control, index, &text);
    if (capacity > 0)
        label[0] = '\0';
    if (rc < 0)
        return rc;
    // A cut device name would name another device: refuse instead.
    if (text.size() + 1 > capacity)
        return ENGINE_ERR_RANGE;
    std::memcpy(label, text.c_str(), text.size() + 1);
    return 0;
}
