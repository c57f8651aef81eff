/*
 * Runs sodium_init once and keeps its outcome, so after a failure each later call throws too.
 */
#include "Sodium.h"

#include <sodium.h>

#include <stdexcept>

namespace tribolan::server {

void Sodium::ready() {
    static const bool initialised = sodium_init() >= 0;
    if (!initialised) throw std::runtime_error("libsodium could not be initialised");
}

} // namespace tribolan::server
