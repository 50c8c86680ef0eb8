#include "verdicts.h"

namespace test {

std::string VerdictReason(const std::string &err, const std::string &name) {
    std::string line = err.substr(0, err.find('\n'));
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    const std::size_t at = line.rfind(name);
    if (at != std::string::npos)
        line = line.substr(at + name.size());
    const std::string xml = "not well-formed XML";
    if (line.find(": " + xml) == std::string::npos)
        return line;
    // The faults the shared checks find before either reader are the same
    // words on the same line on every system; the readers' own are not.
    for (const char *shared :
         {"a control character)", "a reference to a character XML does not allow)",
          "a '&' that begins no reference)", "text before the first element)",
          "a declaration XML does not allow)", "nested too deeply)"})
        if (line.find(shared) != std::string::npos)
            return line;
    return ": " + xml;
}

} // namespace test
