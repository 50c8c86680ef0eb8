// Serial ports, the same on every engine: the table from port numbers to
// open devices, the reason each port last failed, the write's time-out, and
// what happens when a device goes away under an open port (it is closed,
// and the next write opens it again by the same name). Each engine opens
// and drives the device itself. Here are engine.h's OpenComConfig,
// SetComTime, ComWrt, CloseCom and ComErrorText.
//
//   SerialDevice          one open device, as an engine drives it
//   SerialDeviceLost      an engine's device failed on its own while open
//
// Each engine defines:
//
//   engineOpenSerial      opens a device by the name the caller gave, at
//                         the settings: 0 with *device set, or an error
//                         code with *why set (in the user's language)
//   engineSerialText      a LineReasons text in the user's language
//   engineSerialReport    "<program>: <name>: <why>" on stderr
#ifndef KELVADRO_PLATFORM_SERIAL_TABLE_H
#define KELVADRO_PLATFORM_SERIAL_TABLE_H

#include <memory>
#include <string>

struct SerialSettings {
    long baudRate;
    int parity; // 0 none, 1 odd, 2 even, 3 mark, 4 space
    int dataBits;
    int stopBits;
    int inputQueue;
    int outputQueue;
};

// Destroying one closes it.
class SerialDevice {
  public:
    virtual ~SerialDevice() = default;
    // Every write from now on gives up after this long; false with the
    // system's reason when the device does not take it.
    virtual bool setTimeout(int milliseconds, std::string *why) = 0;
    // The bytes that went out within the time-out; the rest of a write cut
    // short is dropped, never sent later. -1 when the device itself failed
    // (unplugged, hung up), with *why saying how.
    virtual long long write(const char *bytes, int count, std::string *why) = 0;
    // After a failure; the object stays, in case it is inside its own call.
    virtual void close() = 0;
};

// Reported as a disconnection, unless the port already failed; the next
// write opens the port again.
void SerialDeviceLost(SerialDevice *device, const std::string &why);

int engineOpenSerial(const std::string &name, const SerialSettings &settings,
                     std::unique_ptr<SerialDevice> *device, std::string *why);
std::string engineSerialText(const char *reason);
void engineSerialReport(const std::string &name, const std::string &why);

#endif
