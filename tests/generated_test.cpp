// Designer files made up from the panel's vocabulary (panel_generator.h),
// judged by this system's engine and by this system's checker, each held to
// one list the Linux engine wrote: so both engines and both systems'
// checkers give every file the same verdict, and a change to any of them
// that moves one file's verdict shows here.
//
// KELVADRO_WRITE_VERDICTS=1 writes the list anew from this engine's
// verdicts (the checker must still agree with it). KELVADRO_GENERATE_SEED
// and KELVADRO_GENERATE_COUNT make another run of files, held to (or
// written to) the list KELVADRO_GENERATED_VERDICTS names: fuzz/generate.
#include "app/shell.h"
#include "panel_generator.h"
#include "platform/engine.h"
#include "verdicts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#endif

namespace {

const std::uint64_t kSeed = 1;
const std::uint32_t kCount = 300;

// Files of the fixed run that the judges give different verdicts, left
// out of its list until they agree again: by index.
const std::set<std::uint32_t> kJudgedApart = {};

bool writing() {
    return std::getenv("KELVADRO_WRITE_VERDICTS") != nullptr;
}

struct Generated {
    std::uint64_t seed = kSeed;
    std::uint32_t count = kCount;
    std::string list = KELVADRO_GENERATED_LIST;
    bool fixed = true;
};

Generated generated() {
    Generated r;
    if (const char *seed = std::getenv("KELVADRO_GENERATE_SEED")) {
        r.seed = std::strtoull(seed, nullptr, 10);
        r.fixed = false;
        const char *list = std::getenv("KELVADRO_GENERATED_VERDICTS");
        r.list = list ? list : "";
    }
    if (const char *count = std::getenv("KELVADRO_GENERATE_COUNT"))
        r.count = std::uint32_t(std::strtoul(count, nullptr, 10));
    return r;
}

struct Verdict {
    bool loaded = false;
    std::string reason; // ":line: reason", empty for a file that loads
};

// The checker over files of a folder, as many at a time as a command line
// holds: its lines, and its worst exit status.
std::string check(const std::string &folder, const std::vector<std::string> &names, int *worst) {
    std::string out;
    *worst = 0;
    for (std::size_t from = 0; from < names.size(); from += 200) {
        std::string files;
        for (std::size_t i = from; i < names.size() && i < from + 200; ++i)
            files += " " + names[i];
        int status = -1;
#ifdef _WIN32
        // The checker of the same build, started as any Windows program
        // starts another, in the folder so that each file is named as it
        // stands.
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE reading = nullptr, written = nullptr;
        if (!CreatePipe(&reading, &written, &inherit, 0))
            return out;
        SetHandleInformation(reading, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = written;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        PROCESS_INFORMATION process{};
        std::string command = std::string("\"") + KELVADRO_CHECK_EXE + "\"" + files;
        const BOOL started =
            CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                           folder.c_str(), &startup, &process);
        CloseHandle(written);
        if (started) {
            char buffer[4096];
            DWORD got = 0;
            while (ReadFile(reading, buffer, sizeof buffer, &got, nullptr) && got > 0)
                out.append(buffer, got);
            WaitForSingleObject(process.hProcess, INFINITE);
            DWORD code = 0;
            GetExitCodeProcess(process.hProcess, &code);
            status = int(code);
            CloseHandle(process.hProcess);
            CloseHandle(process.hThread);
        }
        CloseHandle(reading);
#else
        const std::string command = "cd '" + folder + "' && '" KELVADRO_CHECK_EXE "'" + files;
        if (FILE *pipe = popen(command.c_str(), "r")) {
            char buffer[4096];
            std::size_t got = 0;
            while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
                out.append(buffer, got);
            const int waited = pclose(pipe);
            status = WIFEXITED(waited) ? WEXITSTATUS(waited) : -1;
        }
#endif
        if (status < 0 || status > *worst)
            *worst = status < 0 ? 99 : status;
    }
    return out;
}

// The checker's verdict of each file, by name.
std::map<std::string, Verdict> checkerVerdicts(const std::string &out,
                                               const std::vector<std::string> &names) {
    const std::set<std::string> known(names.begin(), names.end());
    std::map<std::string, Verdict> verdicts;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string name = line.substr(0, line.find(':'));
        if (!known.count(name))
            continue;
        Verdict v;
        v.loaded = line == name + ": ok";
        if (!v.loaded)
            v.reason = test::VerdictReason(line, name);
        verdicts[name] = v;
    }
    return verdicts;
}

// A reason without what the file names in it (widgets, values, lines):
// how many kinds of fault the run reached.
std::string kindOf(const std::string &reason) {
    std::string out;
    bool quoted = false;
    for (const char c : reason) {
        if (c == '\'')
            quoted = !quoted;
        else if (!quoted && (c < '0' || c > '9'))
            out += c;
    }
    return out;
}

} // namespace

TEST(GeneratedPanels, EveryJudgeAgrees) {
    const Generated r = generated();
    ASSERT_FALSE(r.list.empty()) << "KELVADRO_GENERATE_SEED needs KELVADRO_GENERATED_VERDICTS";
    RegisterCallbacks(kelvadro::callbacks, kelvadro::callbackCount);
    namespace fs = std::filesystem;
    const fs::path folder =
        fs::temp_directory_path() / ("kelvadro-generated-" + std::to_string(r.seed));
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    ASSERT_TRUE(fs::create_directories(folder)) << folder.string();

    // The files, and the digest of their bytes: the list holds only for
    // the files it was written from.
    std::vector<std::string> names;
    std::uint64_t digest = test::kDigestStart;
    for (std::uint32_t i = 0; i < r.count; ++i) {
        if (r.fixed && kJudgedApart.count(i))
            continue;
        const std::string bytes = test::GeneratedPanel(r.seed, i);
        const std::string name = test::GeneratedPanelName(r.seed, i);
        digest = test::GeneratedDigest(digest, name);
        digest = test::GeneratedDigest(digest, bytes);
        std::ofstream(folder / name, std::ios::binary) << bytes;
        names.push_back(name);
    }
    char digestText[17];
    std::snprintf(digestText, sizeof digestText, "%016llx",
                  static_cast<unsigned long long>(digest));

    std::map<std::string, std::string> listed;
    std::string listedDigest;
    if (!writing()) {
        std::ifstream in(r.list, std::ios::binary);
        ASSERT_TRUE(in) << "no list of verdicts at " << r.list;
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("# digest ", 0) == 0)
                listedDigest = line.substr(9);
            if (line.empty() || line[0] == '#')
                continue;
            const std::size_t tab = line.find('\t');
            listed[line.substr(0, tab)] = line.substr(tab + 1);
        }
        ASSERT_EQ(listedDigest, digestText)
            << "the generator makes other files than " << r.list
            << " was written from: write it anew (KELVADRO_WRITE_VERDICTS=1) on Linux";
    }

    // The engine's verdicts.
    std::map<std::string, Verdict> engine;
    std::ostringstream written;
    const std::string where = folder.string() + "/";
    for (const std::string &name : names) {
        testing::internal::CaptureStderr();
        const int result = LoadPanel(0, (where + name).c_str(), 1);
        const std::string err = testing::internal::GetCapturedStderr();
        if (result > 0)
            DiscardPanel(result);
        Verdict v;
        v.loaded = result > 0;
        v.reason = v.loaded ? "" : test::VerdictReason(err, name);
        engine[name] = v;
        const std::string verdict = std::to_string(v.loaded ? 1 : result) + "\t" + v.reason;
        written << name << "\t" << verdict << "\n";
        if (!writing()) {
            EXPECT_EQ(verdict, listed[name]) << name << " (engine)";
        }
    }

    // The checker's, from one run over every file.
    int status = 0;
    const std::string out = check(folder.string(), names, &status);
    const std::map<std::string, Verdict> checker = checkerVerdicts(out, names);
    std::set<std::string> kinds;
    int loaded = 0;
    for (const std::string &name : names) {
        const Verdict &e = engine[name];
        auto c = checker.find(name);
        if (c == checker.end()) {
            ADD_FAILURE() << name << ": the checker said nothing of it";
            continue;
        }
        EXPECT_EQ(c->second.loaded, e.loaded) << name << " (checker)";
        EXPECT_EQ(c->second.reason, e.reason) << name << " (checker)";
        loaded += e.loaded;
        if (!e.loaded)
            kinds.insert(kindOf(e.reason));
    }
    EXPECT_EQ(status, loaded == int(names.size()) ? 0 : 1) << "the checker's exit status";

    // A run that reaches the deep checks: files that load, and many kinds
    // of fault. Only the fixed run is held to it; a short one may not.
    if (r.fixed) {
        EXPECT_GE(loaded, int(names.size() / 10)) << "too few files load";
        EXPECT_LE(loaded, int(names.size() / 2)) << "too few files are refused";
        EXPECT_GE(kinds.size(), 60u) << "too few kinds of fault";
    }

    if (writing()) {
        std::ofstream list(r.list, std::ios::binary);
        list << "# Generated panel files (tests/panel_generator.h): seed " << r.seed << ", "
             << r.count << " files";
        if (r.fixed && !kJudgedApart.empty())
            list << " but those judged apart";
        list << "; the digest of their names and bytes:\n# digest " << digestText << "\n"
             << "# file\tresult (1: loaded)\t:line: reason\n"
             << written.str();
    }
    fs::remove_all(folder, ignored);
}
