#include "HmacSha256.h"

#include <algorithm>
#include <array>

namespace tribolan::server {

HmacSha256::HmacSha256(std::string_view key) {
    std::array<std::uint8_t, Sha256::kBlockSize> block{};
    if (key.size() > Sha256::kBlockSize) {
        Sha256::Digest hashed = Sha256::hash(key);
        std::copy(hashed.begin(), hashed.end(), block.begin());
    } else {
        std::copy(key.begin(), key.end(), block.begin());
    }
    std::array<std::uint8_t, Sha256::kBlockSize> pad;
    for (std::size_t i = 0; i < pad.size(); ++i)
        pad[i] = block[i] ^ 0x36;
    inner_.update(pad.data(), pad.size());
    for (std::size_t i = 0; i < pad.size(); ++i)
        pad[i] = block[i] ^ 0x5c;
    outer_.update(pad.data(), pad.size());
    pad.fill(0);
    block.fill(0);
}

Sha256::Digest HmacSha256::mac(std::string_view message) const {
    return mac(message.data(), message.size());
}

Sha256::Digest HmacSha256::mac(const void* message, std::size_t size) const {
    Sha256 inner = inner_;
    inner.update(message, size);
    Sha256::Digest innerDigest = inner.finish();
    Sha256 outer = outer_;
    outer.update(innerDigest.data(), innerDigest.size());
    return outer.finish();
}

} // namespace tribolan::server
