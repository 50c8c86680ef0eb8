// The run-time engine: everything the program asks of the window system,
// the event loop and the serial line, and nothing more.
//
//   InitEngine            start the engine; 0 when it cannot start
//   RegisterCallbacks     name the program's callbacks, for LoadPanel to bind
//   LoadPanel             load a panel from a panel file; its handle
//   DisplayPanel          show a panel
//   RunUserInterface      dispatch events until QuitUserInterface; its code
//   QuitUserInterface     make RunUserInterface return
//   DiscardPanel          destroy a panel
//   GetCtrlVal            a control's value, in the control's own type
//   GetCtrlIndex          the selected item of a ring
//   GetLabelFromIndex     the label of a ring item
//   SetCtrlAttribute      change a control attribute (ATTR_DIMMED, ATTR_SEND_STATE)
//   ConfirmPopup          modal Yes/No question; 1 = Yes, 0 = No
//   ConfirmPopupWithDetail  the same, with a smaller second line beneath
//   DisableBreakOnLibraryErrors  kept for callers; this engine never breaks
//   OpenComConfig         open a serial port with its line settings
//   SetComTime            a port's write time-out
//   ComWrt                write bytes to a port; the count written
//   CloseCom              close a port
//   ComErrorText          why the last operation on a port failed
//   Delay                 block the calling thread
//
// Return convention: a negative result is an error, one of the ENGINE_ERR_*
// codes (errors.h). Where a failure has an outside cause (a file, a device,
// the display) the engine has already printed one line on stderr naming it
// and the reason; a mistake of the caller's own (an unknown panel, control
// or attribute) comes back as the result alone.
// Zero or positive is success. Everything runs on the one thread that
// called InitEngine.
#ifndef KELVADRO_PLATFORM_ENGINE_H
#define KELVADRO_PLATFORM_ENGINE_H

#include "platform/errors.h"

#include <cstddef>
#include <string>

enum {
    EVENT_COMMIT = 1,
    EVENT_GOT_FOCUS = 8,
    EVENT_LOST_FOCUS = 9,
    EVENT_CLOSE = 11,
};

enum {
    ATTR_DIMMED = 500,     // 1: greyed and inoperable
    ATTR_SEND_STATE = 501, // numeric fields: what became of the committed value
};

// Values of ATTR_SEND_STATE. A committed value is shown as not sent until
// the program sets SEND_STATE_SENT.
enum {
    SEND_STATE_SENT = 0,
    SEND_STATE_PORT_CLOSED = 1,
    SEND_STATE_FAILED = 2,
};

typedef int (*CtrlCallbackPtr)(int panel, int control, int event, void *callbackData,
                               int eventData1, int eventData2);
typedef int (*PanelCallbackPtr)(int panel, int event, void *callbackData, int eventData1,
                                int eventData2);

// One row per callback name a panel file may use; exactly one of the two
// pointers is set, which also says whether the name fits a panel or a control.
struct CallbackEntry {
    const char *name;
    CtrlCallbackPtr control;
    PanelCallbackPtr panel;
};

int InitEngine(void *instance, char **argv, int reserved);
void RegisterCallbacks(const CallbackEntry *table, std::size_t count);

int LoadPanel(int parent, const char *fileName, int panelId);
int DisplayPanel(int panel);
int RunUserInterface(void);
int QuitUserInterface(int code);
int DiscardPanel(int panel);

int GetCtrlVal(int panel, int control, int *value);
int GetCtrlVal(int panel, int control, float *value);
int GetCtrlIndex(int panel, int control, int *index);
int GetLabelFromIndex(int panel, int control, int index, char *label, std::size_t capacity);
int GetLabelFromIndex(int panel, int control, int index, std::string *label);
int SetCtrlAttribute(int panel, int control, int attribute, int value);

int ConfirmPopup(const char *title, const char *message);
int ConfirmPopupWithDetail(const char *title, const char *message, const char *detail);
void DisableBreakOnLibraryErrors(void);

int OpenComConfig(int port, const char *deviceName, long baudRate, int parity, int dataBits,
                  int stopBits, int inputQueueSize, int outputQueueSize);
int SetComTime(int port, double seconds);
// A port whose device went away while open is opened again, by the same
// name and settings, by the next ComWrt.
int ComWrt(int port, const char *bytes, int count);
int CloseCom(int port);
// The line printed for the port's last failed open or write ("ttyUSB0:
// not found: ..."); empty once it opens or writes again.
std::string ComErrorText(int port);

void Delay(double seconds);

// The program's own entry point; the platform's start-up code calls it. On
// Windows it is the process's own WinMain, which the compiler gives C
// linkage; the Win32 engine, which sees <windows.h>'s declaration of it,
// never calls it and so leaves this one out.
#ifndef KELVADRO_WIN32_ENGINE
int WinMain(void *instance, void *previousInstance, char *commandLine, int showCommand);
#endif

#endif
