#pragma once
// Sodium: libsodium made ready once, before its first use (sodium_init is safe to call from
// several threads; this keeps the call and its failure in one place).

namespace tribolan::server {

class Sodium {
public:
    /// Initialises libsodium; throws std::runtime_error when it cannot be.
    static void ready();
};

} // namespace tribolan::server
