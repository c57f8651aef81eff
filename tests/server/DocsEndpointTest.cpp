/*
 * Requests files below /tribolan/docs/ from a running server and checks both sides of the rule:
 * files inside the folder arrive with their content type, and everything else gets a 404 with a
 * JSON error. The fixture first plants a file outside the folder and a link to it, then starts the
 * server, and the tests send raw paths through one helper.
 */
#include "ServerTestHarness.h"

#include <gtest/gtest.h>

namespace tribolan::server {
namespace {

namespace fs = std::filesystem;

using testing::ServerTestHarness;

class DocsEndpointTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A secret beside docs/ and a link from docs/ to it: neither may be served.
        testing::writeFile(harness.contentDir() / "segredo.txt", "segredo");
        fs::create_symlink(harness.contentDir() / "segredo.txt",
                           harness.contentDir() / "docs/atalho.txt");
        harness.start();
    }

    httplib::Result get(const std::string& path) {
        auto client = harness.client();
        // Otherwise the client could rewrite escapes such as %2e or %5c, and the server would see
        // another path than the one under test.
        client->set_url_encode(false); // send the path exactly as written
        return client->Get(path);
    }

    ServerTestHarness harness;
};

TEST_F(DocsEndpointTest, ServesFilesOfTheDocsFolder) {
    auto text = get("/tribolan/docs/lei-do-inquilinato.txt");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->status, 200);
    EXPECT_EQ(text->get_header_value("Content-Type"), "text/plain; charset=utf-8");
    EXPECT_NE(text->body.find("Lei 8.245/1991"), std::string::npos);

    auto page = get("/tribolan/docs/notas/fiador.html");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
}

TEST_F(DocsEndpointTest, RefusesPathsLeavingTheDocsFolder) {
    // Besides climbing paths, the list holds a link, folders, a missing file and a name with an
    // encoded zero byte.
    for (const char* path : {
             "/tribolan/docs/../segredo.txt",
             "/tribolan/docs/%2e%2e/segredo.txt",
             "/tribolan/docs/..%2fsegredo.txt",
             "/tribolan/docs/notas/../../segredo.txt",
             "/tribolan/docs/./lei-do-inquilinato.txt",
             "/tribolan/docs//etc/passwd",
             "/tribolan/docs/%2fetc%2fpasswd",
             "/tribolan/docs/notas%5c..%5c..%5csegredo.txt",
             "/tribolan/docs/atalho.txt",
             "/tribolan/docs/notas",
             "/tribolan/docs/notas/",
             "/tribolan/docs/",
             "/tribolan/docs/nada.pdf",
             "/tribolan/docs/lei-do-inquilinato.txt%00.pdf",
         }) {
        auto reply = get(path);
        ASSERT_TRUE(reply) << path;
        EXPECT_EQ(reply->status, 404) << path;
        // The word is both the planted content and part of several paths, so the error may not
        // echo the path either.
        EXPECT_EQ(reply->body.find("segredo"), std::string::npos) << path;
        // With false as third argument a parse failure gives a discarded value instead of an
        // exception, and contains() then reports false.
        auto body = nlohmann::json::parse(reply->body, nullptr, false);
        EXPECT_TRUE(body.contains("error")) << path << ": " << reply->body;
    }
}

} // namespace
} // namespace tribolan::server
