// Every document and image of the sample content opens: the address the library builds
// from a reference as the reference server sends it (to a game that reached the server at
// its base address) is served by that server, with the document's own bytes.

#include "ServerOptions.h"
#include "game/LibraryAddress.h"
#include "support/TempDataDir.h"
#include "support/TestServer.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace tribolan::testing {
namespace {

namespace fs = std::filesystem;

std::string fileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(LibraryDocumentsTest, EverySampleDocumentOpensAtTheAddressTheLibraryBuilds) {
    test::TempDataDir data;
    auto server = startTestServer(data.root() / "server");
    const std::string base = server->baseUrl();
    httplib::Client client(base.substr(0, base.find('/', base.find("//") + 2)));
    auto reply = client.Get("/tribolan/DataRequests/WebService.asmx/UpdateQuestionsSocial"
                            "?roots=%5B%5D&date=01%2F01%2F2000%2012%3A00%3A00AM");
    ASSERT_TRUE(reply && reply->status == 200);
    const auto roots = nlohmann::json::parse(reply->body);
    const fs::path docs = server::ServerOptions::defaultContentDir() / "docs";
    int opened = 0;
    for (const auto& root : roots)
        for (const auto& reference : root["REFERENCES"]) {
            const std::string type = reference["TYPE"];
            if (type == "T" || type == "Y") continue; // texts stay in the game, videos elsewhere
            const std::string stored = reference["URL"];
            const std::string address = LibraryAddress::document(base, stored, 1735171200123);
            SCOPED_TRACE(address);
            ASSERT_EQ(address.rfind(base + "/docs/", 0), 0u);
            const std::string target = address.substr(address.find("/tribolan/"));
            auto page = client.Get(target);
            ASSERT_TRUE(page);
            EXPECT_EQ(page->status, 200);
            const std::string file =
                target.substr(std::string("/tribolan/docs/").size(),
                              target.find('?') - std::string("/tribolan/docs/").size());
            EXPECT_EQ(page->body, fileText(docs / file));
            ++opened;
        }
    EXPECT_GT(opened, 30); // the sample content has some forty documents and images
    server->stop();
}

} // namespace
} // namespace tribolan::testing
