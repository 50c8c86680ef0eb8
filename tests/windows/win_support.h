// What the Windows engine's tests share: files and folders of their own,
// the message pump, and what a window shows.
#ifndef KELVADRO_TESTS_WINDOWS_WIN_SUPPORT_H
#define KELVADRO_TESTS_WINDOWS_WIN_SUPPORT_H

#include "platform/win32/engine_win32.h"

#include <functional>
#include <string>
#include <vector>

namespace wintest {

std::string programFolder();
std::string readFile(const std::string &path);
void writeFile(const std::string &path, const std::string &text);

// A folder of the test's own under the system's temporary folder.
class TemporaryFolder {
  public:
    TemporaryFolder();
    ~TemporaryFolder();
    std::string file(const std::string &name);

  private:
    std::string path_;
    std::vector<std::string> files_;
};

// The panel file the program ships, beside the test program.
std::string shippedPanel();
// Every message waiting, for at least `milliseconds`.
void pump(int milliseconds = 0);
std::string windowText(HWND window);
std::string className(HWND window);
// A test name from a table row's description.
std::string rowName(const char *description);
// A window's rectangle in its parent's client area.
RECT rectOf(HWND window);
// The panel moved to a screen of twice the DPI, as Windows tells it: the
// window it suggests is twice the size. Returns that suggested width.
LONG moveToDoubleDpi(HWND panel);
// The engine's own event loop run: a timer in it calls `post` (which posts
// keys), and once the loop has nothing left to do, another ends it.
void throughTheLoop(const std::function<void()> &post = nullptr);
// The panel file `text` loaded with the program's callbacks, laid out and
// not shown; what the engine wrote on stderr in *err.
int loadPanelText(TemporaryFolder &folder, const std::string &text, std::string *err);

} // namespace wintest

#endif
