// Designer files made up from the panel's vocabulary, for holding every
// judge of a panel file to every other: both engines and the checker on
// both systems. Most are forms the panel shows with one or two things
// changed, so that they get past the XML to the deep checks; some are left
// as they are and must load. The generator knows no verdict: verdicts come
// from the judges alone.
//
//   GeneratedPanel      the bytes of file `index` of the run `seed`: the
//                       same with every compiler and library
//   GeneratedPanelName  its name in a folder ("SEED-INDEX.ui")
//   GeneratedDigest     a digest of bytes, to tell that two systems made
//                       the same files
#ifndef KELVADRO_TESTS_PANEL_GENERATOR_H
#define KELVADRO_TESTS_PANEL_GENERATOR_H

#include <cstdint>
#include <string>

namespace test {

std::string GeneratedPanel(std::uint64_t seed, std::uint32_t index);
std::string GeneratedPanelName(std::uint64_t seed, std::uint32_t index);
// FNV-1a, 64 bits, over `bytes` after `digest`.
std::uint64_t GeneratedDigest(std::uint64_t digest, const std::string &bytes);
const std::uint64_t kDigestStart = 0xcbf29ce484222325ull;

} // namespace test

#endif
