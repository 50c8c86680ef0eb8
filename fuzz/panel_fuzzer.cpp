// libFuzzer target: arbitrary bytes as a panel file. The only allowed
// outcomes are a loaded panel or a negative result; and a panel that loads
// is laid out by the Windows engine's layout arithmetic too, with made-up
// size hints, at its minimum, preferred and a larger size, where every
// widget must get a rectangle of its own that is not inside out.
#include "app/shell.h"
#include "platform/panel/read.h"
#include "platform/xml_reader.h"
#include "platform/panel/form_layout.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

std::string panelPath;

// Hints that differ from widget to widget, the same on every run.
LayoutMeasured measured(const FormWidget &w, int *next) {
    const std::size_t seed = std::hash<std::string>()(w.name + w.className);
    LayoutMeasured m;
    m.preferred = LayoutSize{int(20 + seed % 200), int(10 + (seed >> 8) % 40)};
    m.minimum = LayoutSize{m.preferred.width / 2, m.preferred.height};
    m.horizontal = LayoutPolicyNamed((seed >> 16) % 2 ? "Expanding" : "Preferred");
    m.vertical = LayoutPolicyNamed((seed >> 17) % 2 ? "Fixed" : "Preferred");
    m.insetTop = w.layout ? 18 : 0;
    m.insetLeft = m.insetRight = m.insetBottom = w.layout ? 2 : 0;
    m.id = (*next)++;
    return m;
}

void layOut(const FormLayout &layout) {
    int widgets = 0;
    LayoutReader reader;
    reader.measure = [&](const FormWidget &w) { return measured(w, &widgets); };
    const LayoutBox box = LayoutOfForm(layout, LayoutOwner::Window, reader);
    LayoutSize minimum, preferred;
    LayoutSizes(box, &minimum, &preferred);
    if (minimum.width < 0 || minimum.height < 0 || preferred.width < minimum.width ||
        preferred.height < minimum.height)
        std::abort();
    for (const LayoutSize size : {minimum, preferred,
                                  LayoutSize{preferred.width + 300, preferred.height + 200}}) {
        std::map<int, LayoutRect> placed;
        LayoutPlace(box, LayoutRect{0, 0, size.width, size.height}, &placed);
        if (int(placed.size()) != widgets)
            std::abort();
        for (const auto &[id, r] : placed)
            if (r.width < 0 || r.height < 0)
                std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!InitEngine(nullptr, nullptr, 0))
        std::abort();
    RegisterCallbacks(kelvadro::callbacks, kelvadro::callbackCount);
    char dir[] = "/tmp/kelvadro-fuzz-XXXXXX";
    if (!mkdtemp(dir))
        std::abort();
    panelPath = std::string(dir) + "/Kelvadro.uir";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FILE *f = std::fopen(panelPath.c_str(), "wb");
    if (!f)
        std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    const int panel = LoadPanel(0, panelPath.c_str(), 1);
    // Handles start at 1, and a failure is one of the engine's own codes.
    if (panel == 0 || panel < ENGINE_ERR_ARGUMENT)
        std::abort();
    if (panel > 0) {
        DiscardPanel(panel);
        Form form;
        Reason why;
        if (PanelRead(std::string(reinterpret_cast<const char *>(data), size), engineXmlRead, &form,
                      &why) != 0)
            std::abort();
        if (form.top.layout)
            layOut(*form.top.layout);
    }
    return 0;
}
