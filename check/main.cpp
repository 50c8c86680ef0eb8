// kelvadro-check: a panel file's verdict for integrators, from an editor, a
// build or CI, with no display: the same verdict the program gives on
// Linux and Windows, from the same code.
//
//   kelvadro-check FILE...
//
// One line per file: "FILE: ok", or "FILE:LINE: reason" ("FILE: reason"
// where the reason is of the whole file). Exit status: 0 every file
// loads; 1 a file is refused; 2 a file cannot be read (missing, a folder,
// no permission), or no file was named.
#include "app/callback_names.h"
#include "link/panel.h"
#include "platform/panel/read.h"
#include "platform/xml_reader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

namespace {

const char kProgram[] = "kelvadro-check";

enum Status { LOADS = 0, REFUSED = 1, UNREADABLE = 2 };

// The checker runs no callback: it only needs to know which names the
// program binds, and whether each is the panel's or a control's.
int noControl(int, int, int, void *, int, int) {
    return 0;
}
int noPanel(int, int, void *, int, int) {
    return 0;
}
#define KELVADRO_PANEL_ENTRY(name) {#name, nullptr, noPanel},
#define KELVADRO_CONTROL_ENTRY(name) {#name, noControl, nullptr},
const CallbackEntry kCallbacks[] = {
    KELVADRO_CALLBACKS(KELVADRO_PANEL_ENTRY, KELVADRO_CONTROL_ENTRY)};

// The file's bytes, or why there are none.
Status readFile(const char *path, std::string *bytes, std::string *why) {
    struct stat info {};
    if (stat(path, &info) != 0) {
        *why = errno == ENOENT ? PanelReasons::kNotFound : std::strerror(errno);
        return UNREADABLE;
    }
    if (!S_ISREG(info.st_mode)) {
        *why = PanelReasons::kNotARegularFile;
        return UNREADABLE;
    }
    // Larger than any panel: refused as the program refuses it, unread.
    if (std::uintmax_t(info.st_size) > kPanelFileMax) {
        *why = PanelReasons::kTooLarge;
        return REFUSED;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *why = std::strerror(errno);
        return UNREADABLE;
    }
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        *why = std::strerror(errno);
        return UNREADABLE;
    }
    return LOADS;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE...\n", kProgram);
        return UNREADABLE;
    }
    int worst = LOADS;
    for (int i = 1; i < argc; ++i) {
        const std::string path = argv[i];
        std::string bytes, problem;
        Status status = readFile(argv[i], &bytes, &problem);
        if (status == LOADS) {
            Form form;
            BoundPanel bound;
            Reason why;
            if (PanelJudge(bytes, engineXmlRead, kelvadro::PANEL, kCallbacks,
                           sizeof kCallbacks / sizeof kCallbacks[0], &form, &bound, &why) < 0) {
                status = REFUSED;
                problem = ReasonFormat(why.text, why.args);
                std::printf("%s: %s\n", PanelWhere(path, why).c_str(), problem.c_str());
            } else {
                std::printf("%s: ok\n", path.c_str());
            }
        } else {
            std::printf("%s: %s\n", path.c_str(), problem.c_str());
        }
        if (status > worst)
            worst = status;
    }
    std::fflush(stdout);
    return worst;
}
