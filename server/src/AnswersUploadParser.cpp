/*
 * Turns the uploaded answers text into UploadedRoot records in two passes. Reader first parses the
 * whole text into a tree of Value nodes, accepting a loose form of JSON with bare or single-quoted
 * names. Shape then picks the expected fields out of that tree and checks their types, while parse
 * walks the questions and their steps. Any problem is thrown as AnswersUploadError, so the caller
 * gets the full list or nothing.
 */
#include "AnswersUploadParser.h"

#include <charconv>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace tribolan::server {
namespace {

// The top object is read at depth 0, a question at 2, a step at 4 and its fields at 5, so the
// expected shape stays well below the limit. The limit bounds the recursion of read.
constexpr int kMaxDepth = 8;

// The parsed text: a small tree of values, enough for the upload's shape.
struct Value;
using Object = std::map<std::string, Value, std::less<>>;
using Array = std::vector<Value>;
// Objects and lists sit behind shared_ptr because Value is still incomplete here and could not
// contain itself directly. Copying a Value therefore shares its members rather than cloning them.
struct Value {
    std::variant<std::nullptr_t, bool, long long, std::string, std::shared_ptr<Object>,
                 std::shared_ptr<Array>>
        data;
};

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    Value document() {
        Value value = read(0);
        skipBlanks();
        // Only blanks may follow the first value; without this test "{} x" would pass as an empty
        // object.
        if (pos_ != text_.size()) fail("unexpected text after the end");
        return value;
    }

private:
    // Since fail never returns, read can end in it without a return value, and callers need no
    // error path of their own.
    [[noreturn]] void fail(const std::string& problem) const {
        throw AnswersUploadError("questionsJson: " + problem + " at offset " +
                                 std::to_string(pos_));
    }

    void skipBlanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                       text_[pos_] == '\n' || text_[pos_] == '\r')) {
            ++pos_;
        }
    }

    // Blanks are skipped even when the character does not match, so a failed take can still move
    // pos_, though never past anything but blanks.
    bool take(char c) {
        skipBlanks();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    void expect(char c) {
        if (!take(c)) fail(std::string("expected '") + c + "'");
    }

    static bool isWordChar(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '$';
    }

    std::string word() {
        skipBlanks();
        std::size_t start = pos_;
        while (pos_ < text_.size() && isWordChar(text_[pos_]))
            ++pos_;
        // An empty word is refused, so a stray sign such as ']' or ',' where a value or name
        // should stand ends here with an error.
        if (pos_ == start) fail("expected a name");
        return std::string(text_.substr(start, pos_ - start));
    }

    std::string quoted() {
        // pos_ is at the opening quote. Escapes are kept simple: \" \\ \/ and the letter ones.
        char quote = text_[pos_++];
        std::string out;
        while (pos_ < text_.size() && text_[pos_] != quote) {
            char c = text_[pos_++];
            if (c == '\\') {
                // A backslash as the last character leaves the loop with pos_ at the end, which
                // the test below reports as unterminated.
                if (pos_ >= text_.size()) break;
                char e = text_[pos_++];
                switch (e) {
                case 'n':
                    out.push_back('\n');
                    break;
                case 't':
                    out.push_back('\t');
                    break;
                case 'r':
                    out.push_back('\r');
                    break;
                default:
                    out.push_back(e);
                    break;
                }
            } else {
                out.push_back(c);
            }
        }
        if (pos_ >= text_.size()) fail("unterminated text");
        ++pos_;
        return out;
    }

    std::string key() {
        skipBlanks();
        if (pos_ < text_.size() && (text_[pos_] == '"' || text_[pos_] == '\'')) return quoted();
        return word();
    }

    Value read(int depth) {
        // Tested before anything is read, so depth 8 is still accepted and depth 9 fails.
        if (depth > kMaxDepth) fail("nested too deeply");
        skipBlanks();
        if (pos_ >= text_.size()) fail("unexpected end");
        char c = text_[pos_];
        if (c == '{') return object(depth);
        if (c == '[') return array(depth);
        if (c == '"' || c == '\'') return Value{quoted()};
        // The first character decides the kind of value. Numbers must be tested before word, which
        // also accepts digits and would take 12 for a name.
        if (c == '-' || (c >= '0' && c <= '9')) return number();
        std::string name = word();
        if (name == "true") return Value{true};
        if (name == "false") return Value{false};
        if (name == "null") return Value{nullptr};
        fail("unexpected '" + name + "'");
    }

    Value number() {
        std::size_t start = pos_;
        if (text_[pos_] == '-') ++pos_;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9')
            ++pos_;
        // Fractions and exponents get their own message here; otherwise 1.5 would be read as 1 and
        // fail later on the leftover ".5".
        if (pos_ < text_.size() &&
            (text_[pos_] == '.' || text_[pos_] == 'e' || text_[pos_] == 'E')) {
            fail("only whole numbers are expected");
        }
        long long value = 0;
        auto [end, error] = std::from_chars(text_.data() + start, text_.data() + pos_, value);
        // This catches a lone '-' as well as values outside the range of long long. pos_ goes back
        // to the start so that the offset in the message points at the number.
        if (error != std::errc() || end != text_.data() + pos_) {
            pos_ = start;
            fail("bad number");
        }
        return Value{value};
    }

    Value object(int depth) {
        expect('{');
        auto members = std::make_shared<Object>();
        if (take('}')) return Value{members};
        // The empty object was handled above, so a member must follow here and after each comma; a
        // trailing comma as in {a:1,} fails in key.
        do {
            std::string name = key();
            expect(':');
            Value value = read(depth + 1);
            // A name given twice keeps its last value.
            members->insert_or_assign(std::move(name), std::move(value));
        } while (take(','));
        expect('}');
        return Value{members};
    }

    Value array(int depth) {
        expect('[');
        auto items = std::make_shared<Array>();
        if (take(']')) return Value{items};
        do {
            items->push_back(read(depth + 1));
        } while (take(','));
        expect(']');
        return Value{items};
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// Reads the upload's shape out of the tree.
class Shape {
public:
    static const Object& object(const Value& value, const std::string& where) {
        auto object = std::get_if<std::shared_ptr<Object>>(&value.data);
        if (!object) throw AnswersUploadError("questionsJson: " + where + " must be an object");
        // The double dereference relies on Reader, which stores an allocated map in each object
        // value it creates.
        return **object;
    }

    static const Array* array(const Object& object, std::string_view key, const std::string& where,
                              bool required) {
        auto found = object.find(key);
        // A list given as null counts as absent: an error if required, otherwise a null pointer
        // that the caller must test. An empty list gives a valid pointer instead.
        if (found == object.end() || std::holds_alternative<std::nullptr_t>(found->second.data)) {
            if (required) missing(key, where);
            return nullptr;
        }
        auto array = std::get_if<std::shared_ptr<Array>>(&found->second.data);
        if (!array) {
            throw AnswersUploadError("questionsJson: " + where + "." + std::string(key) +
                                     " must be a list");
        }
        return array->get();
    }

    static long long integer(const Object& object, std::string_view key, const std::string& where,
                             std::optional<long long> fallback) {
        auto found = object.find(key);
        // The fallback covers just an absent field. One that is present as null or as text is an
        // error, even when a fallback exists.
        if (found == object.end()) {
            if (!fallback) missing(key, where);
            return *fallback;
        }
        auto number = std::get_if<long long>(&found->second.data);
        if (!number) {
            throw AnswersUploadError("questionsJson: " + where + "." + std::string(key) +
                                     " must be a whole number");
        }
        return *number;
    }

    static bool flag(const Object& object, std::string_view key, const std::string& where) {
        auto found = object.find(key);
        if (found == object.end()) missing(key, where);
        if (auto value = std::get_if<bool>(&found->second.data)) return *value;
        // The numbers 0 and 1 are accepted as false and true; another number, such as 2, falls
        // through to the error.
        if (auto number = std::get_if<long long>(&found->second.data)) {
            if (*number == 0 || *number == 1) return *number == 1;
        }
        throw AnswersUploadError("questionsJson: " + where + "." + std::string(key) +
                                 " must be true or false");
    }

private:
    [[noreturn]] static void missing(std::string_view key, const std::string& where) {
        throw AnswersUploadError("questionsJson: " + where + " has no " + std::string(key));
    }
};

} // namespace

std::vector<UploadedRoot> AnswersUploadParser::parse(std::string_view text) {
    // The length is checked before parsing, so an oversized text costs no work and builds no tree.
    if (text.size() > kMaxLength) throw AnswersUploadError("questionsJson: the text is too long");
    // document owns the tree that top, questions, entry and steps point into, so it must stay
    // alive until the loops are done.
    Value document = Reader(text).document();
    const Object& top = Shape::object(document, "the upload");
    const Array* questions = Shape::array(top, "questions", "the upload", true);

    std::vector<UploadedRoot> roots;
    roots.reserve(questions->size());
    for (std::size_t i = 0; i < questions->size(); ++i) {
        std::string where = "questions[" + std::to_string(i) + "]";
        const Object& entry = Shape::object((*questions)[i], where);
        UploadedRoot root;
        // nullopt makes idRoot mandatory, while like and level below become 0 when absent.
        root.idRoot = Shape::integer(entry, "idRoot", where, std::nullopt);
        root.correct = Shape::flag(entry, "correct", where);
        root.like = Shape::integer(entry, "like", where, 0);
        root.level = Shape::integer(entry, "level", where, 0);
        // A question without steps, or with steps set to null, is kept with an empty step list.
        if (const Array* steps = Shape::array(entry, "steps", where, false)) {
            for (std::size_t k = 0; k < steps->size(); ++k) {
                std::string stepWhere = where + ".steps[" + std::to_string(k) + "]";
                const Object& stepEntry = Shape::object((*steps)[k], stepWhere);
                UploadedStep step;
                step.idStep = Shape::integer(stepEntry, "idStep", stepWhere, std::nullopt);
                step.correct = Shape::flag(stepEntry, "correct", stepWhere);
                root.steps.push_back(step);
            }
        }
        roots.push_back(std::move(root));
    }
    return roots;
}

} // namespace tribolan::server
