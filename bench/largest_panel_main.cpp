// largest_panel SHIPPED OUT: writes the largest panel file the program
// loads, made from the shipped panel SHIPPED, to OUT, and prints its size.
// Built for both systems, so that the Windows bench makes the file under
// wine from the same code as the Linux bench.
#include "largest_panel.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: largest_panel SHIPPED OUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string shipped((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "largest_panel: cannot read %s\n", argv[1]);
        return 2;
    }
    std::string why;
    const std::string bytes = bench::LargestPanel(shipped, &why);
    if (bytes.empty()) {
        std::fprintf(stderr, "largest_panel: %s\n", why.c_str());
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "largest_panel: cannot write %s\n", argv[2]);
        return 2;
    }
    std::printf("%s: %zu bytes\n", argv[2], bytes.size());
    return 0;
}
