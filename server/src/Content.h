#pragma once
// Content: the value types of the server's content folder once read (format in
// server/content/FORMAT.md): categories, settings, sample accounts and cases.

#include "GameSettings.h"
#include "ServerDate.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tribolan::server {

struct ContentCategory {
    long long id = 0;
    std::string name;
    bool enabled = true;
    bool deleted = false;
};

struct ContentAccount {
    std::string regNum;
    std::string password; // clear text from the content file; hashed before it is stored
    std::string name;
    std::string email;
    std::string sex; // "M" or "F"
};

struct ContentReference {
    long long id = 0;
    std::string type; // one letter: T I P Y D F
    std::string description;
    std::string url; // the text itself for type T; "/docs/..." or an absolute address otherwise
};

struct ContentStep {
    long long id = 0;
    std::string proposition;
    std::string title;
    std::string correctAnswer;
    std::array<std::optional<std::string>, 4> wrongAnswers;
    std::array<std::optional<std::string>, 4> wrongFeedbacks;
    std::string imageFile; // IMAGE as written ("" for none)
    std::optional<std::string> imageBase64;
};

struct ContentCase {
    long long id = 0;
    long long categoryId = 0;
    std::string title;
    std::string text;
    std::string answer1;
    std::string answer2;
    int correctAnswer = 1;
    std::string wrongFeedback;
    int level = 0;
    int npc = 0;
    bool enabled = true;
    std::optional<ServerDate> inserted;
    std::string imageFile; // IMAGE as written ("" for none)
    std::optional<std::string> imageBase64;
    std::vector<ContentReference> references;
    std::vector<ContentStep> steps; // in chain order
    std::string source;             // the file it came from, for messages
};

struct ContentSet {
    std::vector<ContentCategory> categories;
    GameSettings settings;
    std::vector<ContentAccount> accounts;
    std::vector<ContentCase> cases;
    std::vector<std::string> warnings; // problems that do not stop the server
};

} // namespace tribolan::server
