// What kelvadro-send is asked to send: STATION=VALUE items from the command
// line and from files, every one checked before any port is opened.
//
//   SendParseItem  one STATION=VALUE: true, or false with the reason
//   SendParseFile  a file's text, one item a line (blank lines and # comments
//                  allowed): true, or false naming the line and the reason
//
// A station is 1 ... 10; a value follows the station field's rule in the C
// locale: digits, optionally "." and up to 2 decimals, 0 ... 65535.99.
#ifndef KELVADRO_SENDER_REQUEST_H
#define KELVADRO_SENDER_REQUEST_H

#include <string>
#include <vector>

struct SendItem {
    int station = 0;
    double value = 0;
    std::string origin; // where it was asked for: "argument 2", "zones.txt:4"
};

bool SendParseItem(const std::string &text, SendItem *item, std::string *why);
bool SendParseFile(const std::string &text, const std::string &name, std::vector<SendItem> *items,
                   std::string *why);

#endif
