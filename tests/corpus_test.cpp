// The fuzzer's panel files, each with the verdict the Linux engine gave it,
// loaded again by whichever engine runs this: every file must get the same
// result and the same reason on both systems. The files are the fuzzer's
// minimized corpus (fuzz/run, then fuzz/run --keep), junk and near-misses
// of the shipped panel alike.
//
// KELVADRO_WRITE_VERDICTS=1 writes the verdicts of every file in the folder
// anew, from this engine's; KELVADRO_PANEL_CORPUS names another folder.
#include "app/shell.h"
#include "platform/engine.h"
#include "verdicts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

std::string corpus() {
    const char *other = std::getenv("KELVADRO_PANEL_CORPUS");
    return other ? other : KELVADRO_PANEL_CORPUS;
}

std::map<std::string, std::string> readVerdicts() {
    std::map<std::string, std::string> verdicts;
    if (std::getenv("KELVADRO_WRITE_VERDICTS")) {
        for (const auto &entry : std::filesystem::directory_iterator(corpus()))
            if (entry.is_regular_file() && entry.path().filename() != "verdicts.txt")
                verdicts[entry.path().filename().string()] = "";
        return verdicts;
    }
    std::ifstream in(corpus() + "/verdicts.txt");
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#')
            verdicts[line.substr(0, line.find('\t'))] = line.substr(line.find('\t') + 1);
    return verdicts;
}

} // namespace

TEST(PanelCorpus, EachFileGetsTheSameVerdictOnEverySystem) {
    RegisterCallbacks(kelvadro::callbacks, kelvadro::callbackCount);
    const std::map<std::string, std::string> verdicts = readVerdicts();
    const std::string folder = corpus();
    ASSERT_GE(verdicts.size(), 50u) << "the corpus at " << folder;
    std::ostringstream written;
    int loaded = 0;
    for (const auto &[name, expected] : verdicts) {
        testing::internal::CaptureStderr();
        const int result = LoadPanel(0, (folder + "/" + name).c_str(), 1);
        const std::string err = testing::internal::GetCapturedStderr();
        if (result > 0) {
            DiscardPanel(result);
            ++loaded;
        }
        const std::string verdict = std::to_string(result > 0 ? 1 : result) + "\t" +
                                    (result > 0 ? "" : test::VerdictReason(err, name));
        written << name << "\t" << verdict << "\n";
        if (!std::getenv("KELVADRO_WRITE_VERDICTS")) {
            EXPECT_EQ(verdict, expected) << name;
        }
    }
    EXPECT_GT(loaded, 0) << "a corpus of refusals only";
    if (std::getenv("KELVADRO_WRITE_VERDICTS")) {
        std::ofstream out(folder + "/verdicts.txt", std::ios::binary);
        out << "# file\tresult (1: loaded)\t:line: reason\n" << written.str();
    }
}
