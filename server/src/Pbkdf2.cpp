/*
 * Derives a key block by block, each block being the XOR of a chain of HMACs keyed with the
 * password. The salt and block number start the chain, and each further round hashes the previous
 * result.
 */
#include "Pbkdf2.h"

#include "HmacSha256.h"

#include <algorithm>
#include <stdexcept>

namespace tribolan::server {

std::string Pbkdf2::deriveSha256(std::string_view password, std::string_view salt,
                                 unsigned iterations, std::size_t keyLength) {
    if (iterations == 0) throw std::invalid_argument("PBKDF2 needs at least one iteration");
    const HmacSha256 prf(password);
    std::string key;
    key.reserve(keyLength);
    std::string firstInput(salt);
    // Leaves room for the block number, written big-endian below; block 1 appends the bytes 0, 0,
    // 0, 1.
    firstInput.resize(salt.size() + 4);
    for (std::uint32_t blockIndex = 1; key.size() < keyLength; ++blockIndex) {
        // U1 = PRF(P, S || INT(i)); Ui = PRF(P, Ui-1); T = U1 xor ... xor Uc.
        firstInput[salt.size()] = static_cast<char>(blockIndex >> 24);
        firstInput[salt.size() + 1] = static_cast<char>(blockIndex >> 16);
        firstInput[salt.size() + 2] = static_cast<char>(blockIndex >> 8);
        firstInput[salt.size() + 3] = static_cast<char>(blockIndex);
        Sha256::Digest u = prf.mac(firstInput);
        Sha256::Digest t = u;
        // Starts at 1 because t already holds the first HMAC; with one iteration the loop does not
        // run.
        for (unsigned round = 1; round < iterations; ++round) {
            u = prf.mac(u.data(), u.size());
            for (std::size_t i = 0; i < t.size(); ++i)
                t[i] ^= u[i];
        }
        // The last block may be cut: for 40 bytes, block 1 gives 32 and block 2 gives 8.
        std::size_t take = std::min(t.size(), keyLength - key.size());
        key.append(reinterpret_cast<const char*>(t.data()), take);
    }
    return key;
}

} // namespace tribolan::server
