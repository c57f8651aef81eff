/*
 * Makes Argon2id hashes and checks passwords against them or against PBKDF2 texts. isArgon2id
 * picks the path: a match goes to libsodium, anything else to Pbkdf2Hash. The cost in strength_
 * matters for hash and needsRehash; verify reads the cost from the stored text, so it can be
 * static.
 */
#include "PasswordHasher.h"

#include "Pbkdf2Hash.h"
#include "Sodium.h"

#include <sodium.h>

#include <stdexcept>

namespace tribolan::server {
namespace {

constexpr std::string_view kArgon2idPrefix = "$argon2id$";

// A text too long for libsodium's buffer is not taken as Argon2id. It then reaches the PBKDF2
// parser, which refuses it because its first part, before the leading '$', is empty.
bool isArgon2id(std::string_view stored) {
    return stored.rfind(kArgon2idPrefix, 0) == 0 && stored.size() < crypto_pwhash_STRBYTES;
}

} // namespace

PasswordHasher::Strength PasswordHasher::Strength::standard() {
    return {2, std::size_t{19} * 1024 * 1024};
}

PasswordHasher::Strength PasswordHasher::Strength::fastest() {
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

PasswordHasher::PasswordHasher(Strength strength) : strength_(strength) {
    // hash relies on this call; the static methods run without an instance and so make it
    // themselves.
    Sodium::ready();
    if (strength.opsLimit < crypto_pwhash_OPSLIMIT_MIN ||
        strength.memLimit < crypto_pwhash_MEMLIMIT_MIN) {
        throw std::invalid_argument("password hash strength below libsodium's minimum");
    }
}

std::string PasswordHasher::hash(std::string_view password) const {
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), strength_.opsLimit,
                          strength_.memLimit) != 0) {
        throw std::runtime_error("out of memory while hashing a password");
    }
    // libsodium ends the text with a NUL, so the string stops there and not at the buffer's end.
    return out;
}

bool PasswordHasher::verify(std::string_view password, std::string_view storedHash) {
    Sodium::ready();
    if (isArgon2id(storedHash)) {
        const std::string stored(storedHash); // NUL-terminated for libsodium
        return crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
    }
    return Pbkdf2Hash::verify(password, storedHash);
}

bool PasswordHasher::needsRehash(std::string_view storedHash) const {
    if (!isArgon2id(storedHash)) return true;
    const std::string stored(storedHash);
    // Nonzero covers both a cost that differs, higher or lower, and a text libsodium cannot read.
    return crypto_pwhash_str_needs_rehash(stored.c_str(), strength_.opsLimit, strength_.memLimit) !=
           0;
}

bool PasswordHasher::equalsConstantTime(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    Sodium::ready();
    return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace tribolan::server
