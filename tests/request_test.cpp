// What kelvadro-send takes from its arguments and files, apart from any
// engine: every item checked before a port is opened, each refusal naming
// the argument or line and why.
#include "sender/request.h"

#include <gtest/gtest.h>

namespace {

// Gives SendParseItem single items and SendParseFile whole texts, and compares the stations,
// values or reasons that come back with tables of cases. Both return whether they took the text,
// fill the item or list through a pointer, and give the reason through another. No port or process
// is involved, so a failure here lies in the parsing alone.
TEST(SendRequest, TakesStationEqualsValueAsTheFieldDoes) {
    const struct {
        const char *text;
        int station;     // 0: refused
        double value;
        const char *why; // the start of the reason
    } cases[] = {
        {"4=500", 4, 500, nullptr},
        {"10=65535.99", 10, 65535.99, nullptr},
        {"04=12.9", 4, 12.9, nullptr},
        {"1 = 7", 1, 7, nullptr},
        {"1=0", 1, 0, nullptr},
        {"11=5", 0, 0, "station '11' is not one of 1 to 10"},
        {"0=5", 0, 0, "station '0' is not one of 1 to 10"},
        {"-1=5", 0, 0, "station '-1'"},
        {"x=5", 0, 0, "station 'x'"},
        {"4=65536", 0, 0,
         "value '65536' for station 4: enter a number from 0 to 65535, up to 2 decimals after "
         "\".\""},
        {"4=-1", 0, 0, "value '-1'"},
        {"4=1,5", 0, 0, "value '1,5'"},
        {"4=1.234", 0, 0, "value '1.234'"},
        {"4=1e3", 0, 0, "value '1e3'"},
        {"4=", 0, 0, "value ''"},
        {"4 500", 0, 0, "'4 500' is not STATION=VALUE"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        SendItem item;
        std::string why;
        const bool taken = SendParseItem(c.text, &item, &why);
        // Stations start at 1, so 0 can stand for a refusal in the table. The ASSERT also guards
        // the else branch: a row that should be taken has no reason text, and rfind must not be
        // given nullptr.
        ASSERT_EQ(taken, c.station != 0) << why;
        if (taken) {
            EXPECT_EQ(item.station, c.station);
            EXPECT_DOUBLE_EQ(item.value, c.value);
        } else {
            // rfind with position 0 matches at the start only, so a row may give just the
            // beginning of a long reason.
            EXPECT_EQ(why.rfind(c.why, 0), 0u) << why;
        }
    }
}

TEST(SendRequest, ReadsAFileLineByLine) {
    const struct {
        const char *what;
        const char *text;
        std::vector<int> stations; // in order; empty with why for a refusal
        const char *why;
    } cases[] = {
        {"items, comments and blank lines", "# zone 1\n1=20\n\n  # zone 2\n2=30.5\r\n", {1, 2},
         nullptr},
        {"a station twice, in order", "4=1\n3=2\n4=3", {4, 3, 4}, nullptr},
        {"empty", "", {}, nullptr},
        {"only comments", "# nothing yet\n", {}, nullptr},
        {"a bad line names its number", "1=20\n\n2=seventy\n3=1", {}, "zones.txt:3: value 'seventy'"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SendItem> items;
        std::string why;
        const bool taken = SendParseFile(c.text, "zones.txt", &items, &why);
        // A file with no items is taken with an empty list, so success is told by the missing
        // reason and not by the number of stations.
        ASSERT_EQ(taken, c.why == nullptr) << why;
        if (!taken) {
            EXPECT_EQ(why.rfind(c.why, 0), 0u) << why;
            continue;
        }
        // Only order and repeats are compared here; the values are left to the item test above.
        std::vector<int> stations;
        for (const SendItem &item : items)
            stations.push_back(item.station);
        EXPECT_EQ(stations, c.stations);
    }
}

} // namespace
