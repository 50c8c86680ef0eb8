// generate_panels: writes the generated panel files of one run into a
// folder, to read them or to judge them with any program (fuzz/generate).
//
//   generate_panels SEED COUNT FOLDER
//
// The files are GeneratedPanelName(SEED, 0 ... COUNT - 1): the same bytes
// the tests of both systems load for that seed.
#include "panel_generator.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char **argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: generate_panels SEED COUNT FOLDER\n");
        return 2;
    }
    const std::uint64_t seed = std::strtoull(argv[1], nullptr, 10);
    const unsigned long count = std::strtoul(argv[2], nullptr, 10);
    const std::string folder = argv[3];
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string path = folder + "/" + test::GeneratedPanelName(seed, i);
        std::ofstream out(path, std::ios::binary);
        out << test::GeneratedPanel(seed, i);
        if (!out) {
            std::fprintf(stderr, "generate_panels: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
