#include "support/TempDataDir.h"

#include "storage/DbController.h"

#include <atomic>
#include <fstream>
#include <random>
#include <stdexcept>

namespace tribolan::test {
namespace fs = std::filesystem;

TempDataDir::TempDataDir() {
    static std::atomic<int> counter{0};
    // Random parts keep parallel test processes apart; the counter keeps one process's
    // folders apart.
    std::random_device device;
    const std::string name = "tribolan-test-" + std::to_string(device()) + "-" +
                             std::to_string(device()) + "-" + std::to_string(counter++);
    root_ = fs::temp_directory_path() / name;
    fs::create_directories(root_);
}

TempDataDir::~TempDataDir() {
    std::error_code ec;
    fs::remove_all(root_, ec);
}

fs::path TempDataDir::databaseFile() const {
    return dataDir() / DbController::kFileName;
}

fs::path TempDataDir::sourcePatchDir() {
    return fs::path(TRIBOLAN_SOURCE_DIR) / "src" / "storage" / "patches";
}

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
    if (!out) throw std::runtime_error("cannot write patch " + fileName);
}

} // namespace tribolan::test
