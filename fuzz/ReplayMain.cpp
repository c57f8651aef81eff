// The replay driver: runs a fuzz target over every file of the folders given, then over a
// fixed number of mutations of each (bit flips, overwritten, inserted and removed bytes,
// cuts and repeated pieces), drawn from a fixed seed so a failure repeats. Built with the
// ordinary compiler, it turns each target's corpus into a quick test; the real,
// coverage-guided runs are scripts/fuzz's.
// Usage: fuzz_replay_TARGET [--mutations N] FOLDER...

#include "FuzzTarget.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void mutate(Bytes& bytes, std::mt19937& random) {
    auto pick = [&](size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(random); };
    switch (pick(6)) {
    case 0: // flip a bit
        if (!bytes.empty()) bytes[pick(bytes.size())] ^= uint8_t(1u << pick(8));
        break;
    case 1: // overwrite a byte with one of the bytes parsers care about
        if (!bytes.empty()) {
            static const uint8_t kSpecial[] = {0, '"', '\\', '{', '}', '[', ']', ':', ',', '<',
                                               '>', '=', '&', '%', '-', '9', 0xFF, 0xC3, '\n'};
            bytes[pick(bytes.size())] = kSpecial[pick(sizeof kSpecial)];
        }
        break;
    case 2: // insert a random byte
        bytes.insert(bytes.begin() + long(pick(bytes.size() + 1)), uint8_t(random()));
        break;
    case 3: // remove a run of bytes
        if (!bytes.empty()) {
            size_t at = pick(bytes.size());
            size_t n = std::min(bytes.size() - at, pick(16) + 1);
            bytes.erase(bytes.begin() + long(at), bytes.begin() + long(at + n));
        }
        break;
    case 4: // cut the input short
        bytes.resize(pick(bytes.size() + 1));
        break;
    default: // repeat a piece of the input
        if (!bytes.empty() && bytes.size() < 65536) {
            size_t at = pick(bytes.size());
            size_t n = std::min(bytes.size() - at, pick(64) + 1);
            Bytes piece(bytes.begin() + long(at), bytes.begin() + long(at + n));
            bytes.insert(bytes.begin() + long(pick(bytes.size() + 1)), piece.begin(), piece.end());
        }
        break;
    }
}

} // namespace

int main(int argc, char** argv) {
    int mutations = 100;
    std::vector<fs::path> folders;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--mutations" && i + 1 < argc) {
            mutations = std::atoi(argv[++i]);
        } else {
            folders.emplace_back(arg);
        }
    }
    std::vector<fs::path> files;
    for (const auto& folder : folders) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder, ec))
            if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "no corpus files found\n");
        return 1;
    }
    std::mt19937 random(20261226);
    size_t runs = 0;
    for (const auto& file : files) {
        const Bytes seed = readFile(file);
        LLVMFuzzerTestOneInput(seed.data(), seed.size());
        ++runs;
        Bytes bytes = seed;
        for (int m = 0; m < mutations; ++m) {
            if (m % 8 == 0) bytes = seed; // wander from the seed, but not too far
            mutate(bytes, random);
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++runs;
        }
    }
    std::printf("%zu inputs from %zu corpus files: no crash\n", runs, files.size());
    return 0;
}
