// The bench's X server and its watch on top-level windows being mapped
// and painted.
#include "xwatch.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

XServer::XServer() {
    int fds[2];
    if (pipe(fds) != 0)
        std::exit(1);
    const std::string fd = std::to_string(fds[1]);
    xvfb_ = fork();
    if (xvfb_ == 0) {
        close(fds[0]);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten",
               "tcp", static_cast<char *>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    char number[16] = {};
    std::size_t got = 0;
    while (got < sizeof number - 1) {
        const ssize_t n = read(fds[0], number + got, 1);
        if (n <= 0 || number[got] == '\n')
            break;
        ++got;
    }
    close(fds[0]);
    number[got] = '\0';
    if (!got) {
        std::fprintf(stderr, "bench: Xvfb did not start\n");
        std::exit(1);
    }
    name_ = std::string(":") + number;
    Display *x = XOpenDisplay(name_.c_str());
    if (!x)
        std::exit(1);
    int damageError = 0;
    if (!XDamageQueryExtension(x, &damageEvent_, &damageError)) {
        std::fprintf(stderr, "bench: Xvfb has no DAMAGE extension\n");
        std::exit(1);
    }
    // A window can be gone before the watch asks to see its drawing.
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
    XSync(x, False);
    connection_ = x;
}

XServer::~XServer() {
    XCloseDisplay(static_cast<Display *>(connection_));
    kill(xvfb_, SIGTERM);
    waitpid(xvfb_, nullptr, 0);
}

bool XServer::mapped(int timeoutMs) {
    drawn_ = false;
    return next(timeoutMs, &XServer::isMap);
}

bool XServer::painted(int timeoutMs) {
    return drawn_ || next(timeoutMs, &XServer::isDrawing);
}

bool XServer::isMap(const void *event) {
    return static_cast<const XEvent *>(event)->type == MapNotify;
}

bool XServer::isDrawing(const void *event) {
    return static_cast<const XEvent *>(event)->type == damageEvent_ + XDamageNotify;
}

// Events until `done` says so. Every new top-level window is watched for
// drawing from its creation on, so that drawing right after the map is not
// missed; drawing seen while waiting for the map counts for painted().
bool XServer::next(int timeoutMs, bool (XServer::*done)(const void *event)) {
    auto *x = static_cast<Display *>(connection_);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        while (XPending(x)) {
            XEvent event;
            XNextEvent(x, &event);
            if (event.type == CreateNotify)
                XDamageCreate(x, event.xcreatewindow.window, XDamageReportNonEmpty);
            if ((this->*done)(&event))
                return true;
            if (isDrawing(&event))
                drawn_ = true;
        }
        pollfd pfd{ConnectionNumber(x), POLLIN, 0};
        poll(&pfd, 1, 5);
    }
    return false;
}
