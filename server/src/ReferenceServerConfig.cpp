/*
 * Copies the command line's options into a configuration; fields it does not set, such as
 * operatorToken, passwordStrength, newGameBonus, clock and log, keep the defaults given in the
 * struct.
 */
#include "ReferenceServerConfig.h"

namespace tribolan::server {

ReferenceServerConfig ReferenceServerConfig::fromOptions(const ServerOptions& options) {
    ReferenceServerConfig config;
    config.host = options.host;
    config.port = options.port;
    config.dataDir = options.dataDir;
    config.contentDir = options.contentDir;
    config.generate = options.generate;
    config.workers = static_cast<std::size_t>(options.workers);
    config.googleClientSecret = options.googleClientSecret;
    config.publicUrl = options.publicUrl;
    return config;
}

} // namespace tribolan::server
