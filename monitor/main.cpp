// kelvadro-monitor: prints every frame that arrives on a serial line, checks
// it against the frame layout and the spacing, and sums up on Ctrl+C.
//
//   kelvadro-monitor DEVICE      watch DEVICE at 9600 8N1 (never writes to it)
//   kelvadro-monitor --virtual   create a pseudo-terminal pair and watch it
//
// Exit status: 0, or 1 if anything malformed was seen; 2 for bad usage or a
// device that cannot be opened.
#include "link/frame.h"
#include "platform/line.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

// The message with its %1 filled in.
std::string fill(std::string message, const std::string &value) {
    // Only the first "%1" is replaced, and a message without one comes back unchanged. "watching
    // %1 at 9600 8N1." with "/dev/ttyS0" becomes "watching /dev/ttyS0 at 9600 8N1."
    const auto at = message.find("%1");
    if (at != std::string::npos)
        message.replace(at, 2, value);
    return message;
}

// Frames closer than this break the spacing the program promises.
const double kMinimumGap = kelvadro::FRAME_SPACING;

// Everything one run accumulates, reached from the byte callback through its void pointer. In both
// double fields -1 means "none yet", so a start time or gap of 0 still counts as a real one.
struct Monitor {
    kelvadro::Framer framer;
    double previousStart = -1; // the previous frame's, for the gap
    // Holds accepted frames only; the map's order makes the summary list stations by rising
    // number.
    std::map<int, long> perStation;
    long good = 0;
    long malformed = 0;
    double shortestGap = -1;
};

// Judges one framer output in a fixed order (length, completeness, layout, spacing) and keeps the
// first reason found. Each call prints one line and raises exactly one of good and malformed.
void report(Monitor &m, const kelvadro::FramerOutput &frame) {
    // Gaps are between frame starts (STX); stray bytes have none.
    const bool startsFrame = !frame.bytes.empty() && frame.bytes[0] == kelvadro::FRAME_STX;
    const double start = frame.started;
    char gapText[32] = "-";
    double gap = -1;
    if (startsFrame) {
        if (m.previousStart >= 0) {
            gap = start - m.previousStart;
            // Times are in seconds: a start at 12.5 after one at 12.25 gives a gap of 0.25, shown
            // as "+250.0 ms".
            std::snprintf(gapText, sizeof gapText, "+%.1f ms", gap * 1000);
        } else {
            std::snprintf(gapText, sizeof gapText, "first");
        }
        // Moved on even when the frame is later judged malformed, so the next gap counts from the
        // latest STX. Stray bytes leave it alone.
        m.previousStart = start;
    }

    int station = 0;
    std::uint32_t data = 0;
    std::string reason;
    bool ok = false;
    // Length comes before completeness, so an overlong frame that is also incomplete is reported
    // for its length.
    if (frame.length > kelvadro::FRAME_MAX_LENGTH)
        reason = "longer than the longest frame; dropped";
    else if (!frame.complete)
        reason = startsFrame ? "cut off before ETX and CR" : "bytes outside a frame";
    else
        ok = kelvadro::ParseFrame(frame.bytes.data(), frame.bytes.size(), &station, &data,
                                  &reason) == 0;
    // Only a frame that parsed gets here with ok set, so a layout error keeps its own reason. The
    // first frame has gap -1 and cannot fail, and a gap of exactly kMinimumGap passes.
    if (ok && gap >= 0 && gap < kMinimumGap) {
        char text[64];
        std::snprintf(text, sizeof text, "only %.1f ms after the previous frame", gap * 1000);
        reason = text;
        ok = false;
    }
    // Malformed frames count here too, including one just rejected for its spacing.
    if (gap >= 0 && (m.shortestGap < 0 || gap < m.shortestGap))
        m.shortestGap = gap;

    const std::string time = LineTimeOfDay();
    if (ok) {
        ++m.good;
        ++m.perStation[station];
        // The digits are shown as received, not formatted again from data. This must stay behind
        // the ok test: substr throws if the data offset lies past the end of the bytes.
        const std::string digits = frame.bytes.substr(kelvadro::FRAME_DATA_AT,
                                                      frame.bytes.size() - kelvadro::FRAME_DATA_AT -
                                                          kelvadro::FRAME_TRAILER_LENGTH);
        std::printf("%s  %10s  station %02d  %10lu = 0x%-8s  %s\n", time.c_str(), gapText, station,
                    static_cast<unsigned long>(data), digits.c_str(),
                    kelvadro::FrameReadable(frame.bytes).c_str());
    } else {
        ++m.malformed;
        std::printf("%s  %10s  MALFORMED: %s  %s\n", time.c_str(), gapText, reason.c_str(),
                    kelvadro::FrameReadable(frame.bytes).c_str());
    }
    // Into a pipe or file stdout is buffered in blocks; flushing here lets each line appear as its
    // frame arrives.
    std::fflush(stdout);
}

// The framer lives in the Monitor, so a frame may be spread over several calls, and one call may
// finish several frames. All bytes of a call carry the same time.
void onBytes(const char *bytes, int count, double seconds, void *data) {
    Monitor &m = *static_cast<Monitor *>(data);
    kelvadro::FramerOutput frame;
    for (int i = 0; i < count; ++i)
        if (kelvadro::FramerPush(&m.framer, bytes[i], seconds, &frame))
            report(m, frame);
}

// The flush comes first so that a frame still unfinished at the end is reported and counted before
// the totals print. That can raise malformed, so main must read its exit status after this call.
void summary(Monitor &m) {
    kelvadro::FramerOutput rest;
    if (kelvadro::FramerFlush(&m.framer, &rest))
        report(m, rest);
    std::printf("%s\nframes: %ld good, %ld malformed\n",
                LineTranslate("Monitor", "summary:").c_str(), m.good, m.malformed);
    for (const auto &[station, count] : m.perStation)
        std::printf("station %02d: %ld\n", station, count);
    if (m.shortestGap >= 0)
        std::printf("shortest gap: %.1f ms\n", m.shortestGap * 1000);
    else
        std::printf("shortest gap: -\n");
    std::fflush(stdout);
}

int usage() {
    std::fprintf(stderr, "usage: kelvadro-monitor DEVICE | --virtual\n");
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    // Asking for --help takes the same way out as a wrong argument count, so it also exits with 2.
    if (argc != 2 || argv[1][0] == '\0' || std::strcmp(argv[1], "--help") == 0)
        return usage();
    if (!InitLineEngine())
        return 2;
    // Static, so the address given to the watch calls as callback data stays valid until the
    // process ends. The framer is reset before a watch can deliver bytes to it.
    static Monitor monitor;
    kelvadro::FramerReset(&monitor.framer);
    if (std::strcmp(argv[1], "--virtual") == 0) {
        std::string device, label;
        if (WatchVirtualLine(&device, &label, onBytes, &monitor) < 0)
            return 2;
        std::printf("%s\n", fill(LineTranslate("Monitor", "virtual line: %1"), device).c_str());
        if (!label.empty())
            std::printf("%s\n", fill(LineTranslate("Monitor",
                                                   "In Kelvadro's port list pick \"%1\" and "
                                                   "press Open (listed for this user only, until "
                                                   "the monitor ends)."),
                                     label)
                                    .c_str());
        else
            std::printf("%s\n", LineTranslate(
                                    "Monitor",
                                    "In Kelvadro's port list put the device above and press Open.")
                                    .c_str());
    } else {
        // Tested after --virtual, so any other word starting with a dash counts as an unknown
        // option and is not opened as a device.
        if (argv[1][0] == '-')
            return usage();
        if (WatchDevice(argv[1], 9600, onBytes, &monitor) < 0)
            return 2;
        std::printf("%s\n",
                    fill(LineTranslate("Monitor", "watching %1 at 9600 8N1."), argv[1]).c_str());
    }
    // Before the first frame, so that each line that follows explains itself.
    std::printf("%s\n",
                LineTranslate("Monitor",
                              "Ctrl+C ends with a summary. Each line below is one frame: time it "
                              "arrived, gap since the previous frame, station, value = its hex "
                              "digits, the bytes as received.")
                    .c_str());
    std::fflush(stdout);
    const int code = RunUntilInterrupted();
    summary(monitor);
    LineFinished();
    // The summary has been printed by now even if the wait failed. That failure outranks malformed
    // frames: the status is 2, not 1.
    if (code < 0)
        return 2;
    return monitor.malformed > 0 ? 1 : 0;
}
