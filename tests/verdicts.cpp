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
    const std::size_t words = line.find(": " + xml);
    // The bytes check's own faults are the same words on every system.
    if (words != std::string::npos && line.find("a control character)") == std::string::npos &&
        line.find("a reference to a character XML does not allow)") == std::string::npos)
        line = ": " + xml;
    return line;
}

} // namespace test
