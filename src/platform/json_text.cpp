/*
 * Loads a content file into a string and, separately, explains where JSON text is malformed.
 * readContentText reports failure through its return value and a reason in why, leaving text
 * untouched. jsonSyntaxError runs the text through FaultFinder, turns the recorded byte position
 * into a line and column, and trims the library's message; an empty result means the text parsed.
 */
#include "platform/json_text.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace gw {

namespace {

// Reads through the text building nothing, to learn where the first fault is.
struct FaultFinder final : nlohmann::json_sax<nlohmann::json> {
    size_t position = 0;
    std::string what, token;
    int id = 0;
    bool failed = false;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    // The exception belongs to the parser, so its parts are copied out here. Returning false stops
    // the parse at this first fault.
    bool parse_error(std::size_t at, const std::string& lastToken, const nlohmann::detail::exception& e) override {
        failed = true;
        position = at;
        token = lastToken;
        id = e.id;
        what = e.what();
        return false;
    }
};

}  // namespace

std::string jsonSyntaxError(const std::string& text) {
    FaultFinder finder;
    try {
        nlohmann::json::sax_parse(text, &finder);
    } catch (const std::exception& e) {
        return std::string("malformed JSON: ") + e.what();
    }
    if (!finder.failed) return {};
    // The position counts the character that gave the fault away; the place is that character.
    size_t at = std::min(finder.position ? finder.position - 1 : 0, text.size());
    // A number out of range (1e400) is read whole before it is refused: point at its start.
    if (finder.id == 406 && finder.token.size() <= at + 1) at = at + 1 - finder.token.size();
    size_t line = 1, lineStart = 0;
    for (size_t i = 0; i < at; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    size_t column = at - lineStart + 1;
    // The library's message repeats the place and names its own exception: keep what went wrong.
    std::string what = finder.what;
    // Searching from "column" skips any earlier colon. A message without a place loses only its
    // bracketed exception name, in the branch below.
    if (size_t detail = what.find(": ", what.find("column")); what.find("column") != std::string::npos &&
                                                               detail != std::string::npos)
        what = what.substr(detail + 2);
    else if (what.rfind("[json.exception.", 0) == 0 && what.find("] ") != std::string::npos)
        what = what.substr(what.find("] ") + 2);
    return "malformed JSON at line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
}

bool readContentText(const std::filesystem::path& file, std::string& text, std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // This overload reports through ec instead of throwing. A status that could not be determined
    // counts as not existing in the next test.
    fs::file_status status = fs::status(file, ec);
    if (!fs::exists(status)) {
        why = "no such file";
        return false;
    }
    if (fs::is_directory(status)) {
        why = "is a folder, not a file";
        return false;
    }
    // Pipes and devices stop here, since reading one could block or never end.
    if (!fs::is_regular_file(status)) {
        why = "is not a regular file";
        return false;
    }
    // Binary mode keeps the bytes as stored, with no newline translation.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = std::string("cannot be read (") + std::strerror(errno) + ")";
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    // An empty file passes: inserting nothing sets a fail flag on s, not on in, and text becomes
    // empty.
    if (in.bad()) {
        why = "cannot be read (a read error)";
        return false;
    }
    text = std::move(s).str();
    return true;
}

}  // namespace gw
