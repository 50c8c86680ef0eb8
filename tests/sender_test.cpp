// kelvadro-send, the program, against a pseudo-terminal as its line: the
// exact bytes and the spacing of the panel, its exclusive open, what it
// says and its exit status.
#include "support.h"

#include "link/frame.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using test::frame;

struct Result {
    int status = -1;
    std::string out, err;
};

// Runs the sender to its end, with `input` on its standard input.
Result send(const QStringList &args, const std::string &input = std::string()) {
    QProcess process;
    process.start(SEND_EXE, args);
    EXPECT_TRUE(process.waitForStarted());
    process.write(input.data(), qint64(input.size()));
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(20000));
    Result run;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

std::string joined(const std::vector<test::Frame> &frames) {
    std::string all;
    for (const test::Frame &f : frames)
        all += f.bytes;
    return all;
}

class SenderTest : public testing::Test {
  protected:
    QString device() const { return QString::fromStdString(pty_.slaveName()); }
    std::string file(const std::string &text) {
        const std::string path = dir_.filePath("zones.txt").toStdString();
        test::writeFile(path, text);
        return path;
    }
    test::Pty pty_;
    QTemporaryDir dir_;
};

// What goes out for each request: the panel's frames, in order, each at
// least 100 ms after the one before; a bad item sends nothing at all.
TEST_F(SenderTest, SendsExactlyThePanelsFramesOrNothing) {
    const std::string zones = file("# furnace\n3=255\n\n10=1234.9 \n");
    const struct {
        const char *what;
        QStringList items;
        std::string input;
        int status;
        std::string bytes;
        const char *err; // in what it says, when it refuses
    } cases[] = {
        {"arguments in order", {"4=500", "10=65535", "1=0.99"}, "", 0,
         frame(4, "01F4") + frame(10, "FFFF") + frame(1, "0000"), nullptr},
        {"a station twice, in order", {"4=1", "4=2"}, "", 0, frame(4, "0001") + frame(4, "0002"),
         nullptr},
        {"a file with comments", {"--file", QString::fromStdString(zones)}, "", 0,
         frame(3, "00FF") + frame(10, "04D2"), nullptr},
        {"standard input", {"--file", "-"}, "2=7\n# done\n", 0, frame(2, "0007"), nullptr},
        {"a bad value after good ones", {"4=500", "5=70000"}, "", 1, "",
         "argument 4: value '70000' for station 5: enter a number from 0 to 65535, up to 2 "
         "decimals after \".\""},
        {"a bad station", {"11=5"}, "", 1, "", "station '11' is not one of 1 to 10"},
        {"a bad line in standard input", {"1=2", "--file", "-"}, "3=4\nfive=6\n", 1, "",
         "standard input:2: station 'five'"},
        {"an empty file", {"--file", "-"}, "", 1, "", "nothing to send"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        test::Recorder recorder(pty_);
        const Result run = send(QStringList{"--port", device()} + c.items, c.input);
        const std::vector<test::Frame> frames = test::frames(recorder.stop());
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(joined(frames), c.bytes);
        // The frames leave at least 100 ms apart. The reader may see a frame
        // late (it naps while nobody has the line open; without real-time
        // priority a busy machine wakes it late), but never before the line
        // was last quiet: a frame seen less than 100 ms after the line was
        // quiet before the one before it came too soon, however late the
        // reader was. The allowance it needs is how long before it saw the
        // earlier frame it last saw the line quiet.
        using Ms = std::chrono::duration<double, std::milli>;
        for (std::size_t i = 1; i < frames.size(); ++i)
            EXPECT_GE(Ms(frames[i].start - frames[i - 1].quiet).count(), 100.0)
                << "frame " << i << " too soon after the one before: seen "
                << Ms(frames[i].start - frames[i - 1].start).count() << " ms after it, "
                << Ms(frames[i - 1].start - frames[i - 1].quiet).count()
                << " ms allowed for the reader";
        if (c.err) {
            EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        } else {
            // One line per frame, with the bytes as the monitor shows them.
            EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), long(frames.size()))
                << run.out;
            if (!frames.empty()) {
                EXPECT_NE(run.out.find(kelvadro::FrameReadable(frames.back().bytes)),
                          std::string::npos)
                    << run.out;
            }
        }
    }
}

TEST_F(SenderTest, ADryRunPrintsTheFramesAndOpensNothing) {
    test::Recorder recorder(pty_);
    const Result run = send({"--dry-run", "4=500", "10=65535"});
    EXPECT_TRUE(recorder.stop().empty()) << "nothing on the line";
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("station 04         500 = 0x01F4      <STX>04010WWRD0114,01,01F4<ETX><CR>"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(send({"--port", device(), "--quiet", "4=500"}).out, "") << "--quiet says nothing";
    // What goes on the wire, as the monitor prints it: the whole part.
    EXPECT_NE(send({"--dry-run", "3=12.9"}).out.find("station 03          12 = 0x000C      "),
              std::string::npos);
}

TEST_F(SenderTest, APortTheWindowOrAnotherProgramHoldsIsRefused) {
    test::Holder holder(pty_.slaveName());
    ASSERT_EQ(holder.result(), 0) << holder.why();
    const Result run = send({"--port", device(), "4=500"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("busy: another program holds it"), std::string::npos) << run.err;
    const Result none = send({"4=500"});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("no --port given; this machine has"), std::string::npos) << none.err;
}

// The line hangs up after the second of five frames: the sender stops
// there, says which stations went out and which did not, exits 3.
TEST_F(SenderTest, AHungUpLineStopsTheRunAndSaysWhatWentOut) {
    QProcess process;
    process.start(SEND_EXE, {"--port", device(), "1=1", "2=2", "3=3", "4=4", "5=5"});
    ASSERT_TRUE(process.waitForStarted());
    std::string received;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::count(received.begin(), received.end(), '\r') < 2 &&
           std::chrono::steady_clock::now() < deadline)
        received += pty_.readAll(10);
    EXPECT_EQ(received, frame(1, "0001") + frame(2, "0002"));
    pty_.closeMaster();
    ASSERT_TRUE(process.waitForFinished(10000));
    const std::string err = process.readAllStandardError().toStdString();
    EXPECT_EQ(process.exitCode(), 3) << err;
    EXPECT_NE(err.find("the write for station 03 (argument 5) failed"), std::string::npos) << err;
    EXPECT_NE(err.find("sent: 01, 02; not sent: 03, 04, 05"), std::string::npos) << err;
}

} // namespace
