// kelvadro-send: sets stations from a script, with the panel's own frame,
// spacing and exclusive open.
//
//   kelvadro-send --port NAME STATION=VALUE ...
//   kelvadro-send --port NAME --file FILE      (one STATION=VALUE a line; - reads stdin)
//   kelvadro-send --dry-run STATION=VALUE ...  (prints the frames, opens nothing)
//
// Exit status: 0 all sent; 1 bad arguments or file (nothing sent); 2 the
// port could not be opened (nothing sent); 3 a write failed (nothing after
// it was sent).
#include "link/frame.h"
#include "link/send.h"
#include "platform/engine.h"
#include "platform/line.h"
#include "sender/request.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char kProgram[] = "kelvadro-send";
// The port number the sender uses for its one line.
const int kPort = 1;

enum Status { SENT = 0, BAD_ARGUMENTS = 1, NOT_OPENED = 2, WRITE_FAILED = 3 };

int usage(const std::string &why) {
    if (!why.empty())
        std::fprintf(stderr, "%s: %s\n", kProgram, why.c_str());
    std::fprintf(stderr,
                 "usage: %s [--port NAME | --dry-run] [--quiet] [--file FILE|-] "
                 "[STATION=VALUE ...]\n",
                 kProgram);
    return BAD_ARGUMENTS;
}

bool readWhole(const std::string &name, std::string *text) {
    if (name == "-") {
        text->assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return true;
    }
    std::ifstream in(name, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    *text = all.str();
    return true;
}

std::string hexOf(const std::string &frame) {
    return frame.substr(kelvadro::FRAME_DATA_AT,
                        frame.size() - kelvadro::FRAME_DATA_AT - kelvadro::FRAME_TRAILER_LENGTH);
}

// One line per frame, as it goes out: time, station, the whole number the
// frame carries (what the station gets, as the monitor prints it, not the
// text typed), hex, and the bytes with their control bytes named.
void show(const SendItem &item, const std::string &frame, const char *time) {
    const std::string hex = hexOf(frame);
    const unsigned long sent = std::strtoul(hex.c_str(), nullptr, 16);
    std::printf("%s  station %02d  %10lu = 0x%-8s  %s\n", time, item.station, sent, hex.c_str(),
                kelvadro::FrameReadable(frame).c_str());
    std::fflush(stdout);
}

std::string stations(const std::vector<SendItem> &items, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to; ++i) {
        char number[8];
        std::snprintf(number, sizeof number, "%02d", items[i].station);
        out += (out.empty() ? "" : ", ") + std::string(number);
    }
    return out.empty() ? "none" : out;
}

} // namespace

int main(int argc, char **argv) {
    std::string port;
    bool dryRun = false, quiet = false, portGiven = false;
    std::vector<SendItem> items;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h")
            return usage("");
        if (arg == "--dry-run") {
            dryRun = true;
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (arg == "--port" || arg == "--file") {
            if (i + 1 >= argc)
                return usage(arg + " needs a value");
            const std::string value = argv[++i];
            if (arg == "--port") {
                port = value;
                portGiven = true;
                continue;
            }
            std::string text, why;
            if (!readWhole(value, &text))
                return usage(value + ": cannot be read: " + std::strerror(errno));
            if (!SendParseFile(text, value == "-" ? "standard input" : value, &items, &why))
                return usage(why);
        } else if (arg.rfind("--", 0) == 0) {
            return usage("unknown option " + arg);
        } else {
            SendItem item;
            item.origin = "argument " + std::to_string(i);
            std::string why;
            if (!SendParseItem(arg, &item, &why))
                return usage(item.origin + ": " + why);
            items.push_back(item);
        }
    }
    if (items.empty())
        return usage("nothing to send: give STATION=VALUE or --file");
    if (dryRun) {
        for (const SendItem &item : items) {
            char frame[50];
            const int length = kelvadro::BuildFrame(frame, sizeof frame, item.station,
                                                    static_cast<float>(item.value));
            if (!quiet && length > 0)
                show(item, std::string(frame, std::size_t(length)), "dry run");
        }
        return SENT;
    }
    if (!InitConsoleEngine(kProgram))
        return NOT_OPENED;
    if (!portGiven || port.empty()) {
        std::string known;
        for (const std::string &name : ListSerialPorts())
            known += (known.empty() ? "" : ", ") + ("\"" + name + "\"");
        return usage("no --port given; this machine has " +
                     (known.empty() ? std::string("no serial port") : known));
    }
    // The panel's own open: by the device, exclusively, 9600 8N1; a port
    // someone holds is refused with the panel's reason, on stderr.
    if (kelvadro::StationLineOpen(kPort, port.c_str()) != 0) {
        CloseCom(kPort);
        return NOT_OPENED;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::string frame;
        const std::string time = LineTimeOfDay();
        const int sent = kelvadro::StationSend(kPort, items[i].station,
                                               static_cast<float>(items[i].value), &frame);
        if (sent != 0) {
            std::fprintf(stderr, "%s: the write for station %02d (%s) failed: %s; sent: %s; "
                                 "not sent: %s\n",
                         kProgram, items[i].station, items[i].origin.c_str(),
                         ComErrorText(kPort).c_str(), stations(items, 0, i).c_str(),
                         stations(items, i, items.size()).c_str());
            CloseCom(kPort);
            return WRITE_FAILED;
        }
        if (!quiet)
            show(items[i], frame, time.c_str());
    }
    CloseCom(kPort);
    return SENT;
}
