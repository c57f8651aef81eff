/*
 * Gives one test a folder of its own for as long as the object lives, and fills the patches folder
 * in it. The constructor makes just the root; the two patch methods create patches/ when they need
 * it, so they can be called in any order.
 */
#include "support/TempDataDir.h"

#include "storage/DbController.h"
#include "support/TestOutput.h"

#include <atomic>
#include <fstream>
#include <random>
#include <stdexcept>

namespace tribolan::test {
namespace fs = std::filesystem;

TempDataDir::TempDataDir() : root_(freshTestFolder("tribolan-test")) {}

TempDataDir::~TempDataDir() {
    removeTestFolder(root_);
}

fs::path TempDataDir::databaseFile() const {
    return dataDir() / DbController::kFileName;
}

fs::path TempDataDir::sourcePatchDir() {
    return fs::path(TRIBOLAN_SOURCE_DIR) / "src" / "storage" / "patches";
}

// Files that do not end in .sql are left out. A patch already there under the same name is
// replaced, including one from writePatch().
void TempDataDir::installRealPatches() const {
    fs::create_directories(patchDir());
    for (const auto& entry : fs::directory_iterator(sourcePatchDir()))
        if (entry.path().extension() == ".sql")
            fs::copy_file(entry.path(), patchDir() / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
}

void TempDataDir::writePatch(const std::string& fileName, const std::string& sql) const {
    fs::create_directories(patchDir());
    std::ofstream out(patchDir() / fileName, std::ios::binary);
    out << sql;
    // This covers a failed open as well, since writing to a stream without a file sets its fail
    // state.
    if (!out) throw std::runtime_error("cannot write patch " + fileName);
}

} // namespace tribolan::test
