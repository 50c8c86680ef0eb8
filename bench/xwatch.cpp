// The bench's X server and its watch on top-level windows being mapped.
#include "xwatch.h"

#include <X11/Xlib.h>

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
    auto *x = static_cast<Display *>(connection_);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        while (XPending(x)) {
            XEvent event;
            XNextEvent(x, &event);
            if (event.type == MapNotify)
                return true;
        }
        pollfd pfd{ConnectionNumber(x), POLLIN, 0};
        poll(&pfd, 1, 5);
    }
    return false;
}
