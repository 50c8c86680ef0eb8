// The bench's own X server, and a watch on top-level windows being mapped
// and first painted there. Kept apart so that Xlib's macros never meet Qt's
// names.
#ifndef KELVADRO_BENCH_XWATCH_H
#define KELVADRO_BENCH_XWATCH_H

#include <string>
#include <sys/types.h>

class XServer {
  public:
    XServer();                                        // starts Xvfb; exits the bench if it cannot
    ~XServer();                                       // stops it
    const std::string &name() const { return name_; } // ":N"
    // Waits for the next top-level window to be mapped; false on time-out.
    bool mapped(int timeoutMs);
    // Then for the first drawing into a top-level window made since the
    // last call; false on time-out.
    bool painted(int timeoutMs);

  private:
    std::string name_;
    pid_t xvfb_ = -1;
    void *connection_ = nullptr;
    int damageEvent_ = 0;
    bool drawn_ = false;
    bool next(int timeoutMs, bool (XServer::*done)(const void *event));
    bool isMap(const void *event);
    bool isDrawing(const void *event);
};

#endif
