#include "SecureRandom.h"

#include "Base64.h"

#include <mutex>
#include <random>

namespace tribolan::server {

std::string SecureRandom::bytes(std::size_t count) {
    // One device for the process, reading the kernel's generator.
    static std::random_device device("/dev/urandom");
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    std::string out;
    out.reserve(count + 3);
    while (out.size() < count) {
        std::random_device::result_type value = device();
        for (std::size_t k = 0; k < sizeof(value) && out.size() < count; ++k) {
            out.push_back(static_cast<char>((value >> (8 * k)) & 0xff));
        }
    }
    return out;
}

std::string SecureRandom::token(std::size_t byteCount) {
    return Base64::encodeUrlNoPadding(bytes(byteCount));
}

} // namespace tribolan::server
