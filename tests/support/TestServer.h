#pragma once
// The reference server as the tests of the built program start it: on a free port, with
// the sample content (and generated cases when asked), the fastest password hashing and
// no log.

#include "ReferenceServer.h"
#include "support/ProgramRun.h"

#include <filesystem>
#include <memory>
#include <string>

namespace tribolan::testing {

/// A started server keeping its data in `dataDir`; `contentDir` replaces the sample content.
std::unique_ptr<server::ReferenceServer>
startTestServer(const std::filesystem::path& dataDir, int generatedCases = 0,
                const std::filesystem::path& contentDir = {});

/// A test of the built program against a server of its own, stopped at the end.
class ServerProgramTest : public ProgramTest {
protected:
    void TearDown() override;
    /// Starts the server in root_/server (on `contentDir` when given); its base address.
    std::string startServer(int generatedCases = 0, const std::filesystem::path& contentDir = {});

    std::unique_ptr<server::ReferenceServer> server_;
};

} // namespace tribolan::testing
