/*
 * Turns scenario text into lines of words, and words into values. parseScenario() cuts the text at
 * newlines and gives each line to splitWords(), which strips quotes and escapes from quoted words
 * but keeps bracketed ones as written. Values are made later, when parseValueText() or
 * parseLiteral() runs parseAt() on a word; it calls itself for the elements that splitList() finds
 * in a list. Errors come back as text through a parameter, and an unreadable line is kept with its
 * error while reading goes on.
 */
#include "app/sim_script.h"

#include "platform/value.h"

namespace gw::sim {
namespace {

// Counting the carriage return as blank lets scripts with CRLF line ends read the same. The
// newline is absent because lines are already cut there.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Reads a quoted string starting at line[i] == '"'; leaves i just past the closing quote.
bool readQuoted(std::string_view line, size_t& i, std::string& out, std::string& error) {
    size_t start = i++;
    while (i < line.size()) {
        char c = line[i];
        if (c == '"') {
            ++i;
            return true;
        }
        if (c == '\\') {
            // A backslash at the very end has nothing to escape, so it falls out to the
            // unterminated error.
            if (i + 1 >= line.size()) break;
            char next = line[i + 1];
            if (next != '"' && next != '\\') {
                error = std::string("unknown escape \\") + next + " in a quoted string (only \\\" and \\\\)";
                return false;
            }
            out += next;
            i += 2;
            continue;
        }
        out += c;
        ++i;
    }
    error = "unterminated quoted string starting at column " + std::to_string(start + 1);
    return false;
}

// Skips a bracketed word starting at line[i] == '['; leaves i just past the matching ']'.
bool skipBrackets(std::string_view line, size_t& i, std::string& error) {
    size_t start = i;
    int depth = 0;
    while (i < line.size()) {
        char c = line[i];
        // Strings are skipped whole, so the bracket inside ["a]b"] does not close the word.
        if (c == '"') {
            std::string ignored;
            if (!readQuoted(line, i, ignored, error)) return false;
            continue;
        }
        ++i;
        if (c == '[') ++depth;
        if (c == ']' && --depth == 0) return true;
    }
    error = "unbalanced [ starting at column " + std::to_string(start + 1);
    return false;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Lists nest; a script has no business going deeper than this, and the fuzzer will try.
constexpr int maximumDepth = 16;

std::optional<Value> parseAt(std::string_view word, const ObjectLookup& lookup, std::string& error, int depth,
                             bool& sawPath);

// The elements of "[a, b, c]", split at the commas outside quotes and inner brackets.
bool splitList(std::string_view inner, std::vector<std::string_view>& out, std::string& error) {
    size_t begin = 0, i = 0;
    int depth = 0;
    while (i < inner.size()) {
        char c = inner[i];
        if (c == '"') {
            std::string ignored;
            if (!readQuoted(inner, i, ignored, error)) return false;
            continue;
        }
        if (c == '[') ++depth;
        if (c == ']') --depth;
        if (c == ',' && depth == 0) {
            // The pieces are views into the caller's text and last only as long as it does.
            out.push_back(trim(inner.substr(begin, i - begin)));
            begin = i + 1;
        }
        ++i;
    }
    std::string_view last = trim(inner.substr(begin));
    // Tells an empty list from a trailing comma: [] yields no elements, while [1,] adds an empty
    // last piece that the loop below refuses.
    if (!out.empty() || !last.empty()) out.push_back(last);
    for (auto e : out)
        if (e.empty()) {
            error = "empty element in a list";
            return false;
        }
    return true;
}

std::optional<Value> parseAt(std::string_view word, const ObjectLookup& lookup, std::string& error, int depth,
                             bool& sawPath) {
    if (word.empty()) {
        error = "missing value";
        return std::nullopt;
    }
    if (word.front() == '"') {
        size_t i = 0;
        std::string text;
        if (!readQuoted(word, i, text, error)) return std::nullopt;
        if (i != word.size()) {
            error = "text after the closing quote of " + std::string(word.substr(0, i));
            return std::nullopt;
        }
        return Value(std::move(text));
    }
    if (word.front() == '[') {
        // The outermost list has depth 0, so sixteen levels are accepted and the seventeenth is
        // refused. This also bounds the recursion.
        if (depth >= maximumDepth) {
            error = "lists nested deeper than " + std::to_string(maximumDepth);
            return std::nullopt;
        }
        if (word.back() != ']' || word.size() < 2) {
            error = "unbalanced [ in " + std::string(word);
            return std::nullopt;
        }
        std::vector<std::string_view> parts;
        if (!splitList(word.substr(1, word.size() - 2), parts, error)) return std::nullopt;
        ValueList items;
        for (auto part : parts) {
            auto v = parseAt(part, lookup, error, depth + 1, sawPath);
            if (!v) return std::nullopt;
            items.push_back(std::move(*v));
        }
        if (items.size() == 3 && items[0].isNumber() && items[1].isNumber() && items[2].isNumber())
            return Value(Vec3{items[0].asFloat(), items[1].asFloat(), items[2].asFloat()});
        return Value(std::move(items));
    }
    std::string text(word);
    if (text == "null") return Value();
    if (auto b = parseBool(text)) return Value(*b);
    // Int is tried before float, so text that both would accept becomes an int.
    if (auto i = parseInt(text)) return Value(*i);
    if (auto f = parseNumber(text)) return Value(*f);
    char c = text.front();
    // A word that starts like a number but is not one is reported here and never looked up, so 3x
    // gives a number error instead of a missing object.
    if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
        error = "\"" + text + "\" is not a number";
        return std::nullopt;
    }
    // Set before the lookup is tested, so parseLiteral() can tell a path from a broken literal,
    // even inside a list.
    sawPath = true;
    if (!lookup) {
        error = text + " is an object path, not a literal";
        return std::nullopt;
    }
    Object* o = lookup(text, error);
    if (!o) return std::nullopt;
    return Value(o);
}

}  // namespace

bool splitWords(std::string_view line, Args& words, std::string& text, std::string& error) {
    words.clear();
    size_t i = 0, end = line.size();
    // The comment, if any, ends the text first so that `text` is what the report quotes.
    auto emit = [&](size_t stop) { text = std::string(trim(line.substr(0, stop))); };
    while (true) {
        while (i < end && isBlank(line[i])) ++i;
        if (i >= end) break;
        char c = line[i];
        // A '#' is seen here only where a word would start; one inside a word is consumed with it.
        // In "frames 3 # settle" a blank follows, so the rest is a comment, while "#crane" after
        // another word is kept as a word.
        if (c == '#' && (words.empty() || i + 1 >= end || isBlank(line[i + 1]))) {
            end = i;
            break;
        }
        size_t start = i;
        if (c == '"') {
            std::string value;
            if (!readQuoted(line, i, value, error)) {
                // On an error the whole line is quoted, since where a comment would begin was not
                // settled.
                emit(line.size());
                return false;
            }
            if (i < end && !isBlank(line[i])) {
                error = "text right after the closing quote at column " + std::to_string(i);
                emit(line.size());
                return false;
            }
            // The flag is the only trace left of the quotes, and it keeps an empty "" as a word.
            words.emplace_back(std::move(value), true);
            continue;
        }
        if (c == '[') {
            if (!skipBrackets(line, i, error)) {
                emit(line.size());
                return false;
            }
            if (i < end && !isBlank(line[i])) {
                error = "text right after the closing ] at column " + std::to_string(i);
                emit(line.size());
                return false;
            }
            // Quotes and escapes inside the brackets stay, because parseAt() reads them again.
            words.emplace_back(std::string(line.substr(start, i - start)));
            continue;
        }
        while (i < end && !isBlank(line[i])) {
            if (line[i] == '"') {
                error = "a quote inside the word starting at column " + std::to_string(start + 1) +
                        " (quote the whole word)";
                emit(line.size());
                return false;
            }
            ++i;
        }
        words.emplace_back(std::string(line.substr(start, i - start)));
    }
    emit(end);
    return true;
}

Scenario parseScenario(std::string_view source, std::string name) {
    Scenario s;
    s.name = std::move(name);
    int number = 0;
    size_t pos = 0;
    // The <= lets a position at the very end through: after a final newline one more empty line is
    // read, then dropped below.
    while (pos <= source.size()) {
        size_t nl = source.find('\n', pos);
        if (nl == std::string_view::npos) nl = source.size();
        ScriptLine line;
        line.number = ++number;
        // Words read before the error are discarded so that half a line is never run.
        if (!splitWords(source.substr(pos, nl - pos), line.words, line.text, line.error)) line.words.clear();
        // Blank and comment lines are dropped after being numbered, so reported numbers still
        // match the script.
        if (!line.words.empty() || !line.error.empty()) s.lines.push_back(std::move(line));
        if (nl == source.size()) break;
        pos = nl + 1;
    }
    return s;
}

std::optional<Value> parseValueText(std::string_view word, const ObjectLookup& lookup, std::string& error) {
    bool sawPath = false;
    return parseAt(word, lookup, error, 0, sawPath);
}

std::optional<Value> parseLiteral(std::string_view word, std::string& error) {
    bool sawPath = false;
    std::string why;
    // The null pointer makes an empty lookup, so parseAt() stops at a path. The reason goes to a
    // local first, leaving the caller's error untouched in that case.
    auto v = parseAt(word, nullptr, why, 0, sawPath);
    if (!v && !sawPath) error = why;
    return v;
}

std::string quoteWord(const Word& word) {
    if (!word.quoted) return word;
    std::string out = "\"";
    for (char c : word) {
        // Undoes what readQuoted() does: the text a"b is written as "a\"b" and reads back the
        // same.
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace gw::sim
