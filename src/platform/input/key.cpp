/*
 * Translates between Key values and their names using two tables. Lookup by name scans the
 * canonical names first and the aliases second, ignoring case, while names handed out come from
 * the canonical table alone.
 */
#include "platform/input/key.h"

#include <cctype>

namespace gw {

namespace {
// Indexed by the enum's value, so the order must match Key exactly. A key added to the enum
// without a name here leaves a null pointer, which the lookups would then read as a string.
const char* const canonical[keyCount] = {
    "A",         "B",         "C",          "D",           "E",
    "F",         "G",         "H",          "I",           "J",
    "K",         "L",         "M",          "N",           "O",
    "P",         "Q",         "R",          "S",           "T",
    "U",         "V",         "W",          "X",           "Y",
    "Z",         "Alpha0",    "Alpha1",     "Alpha2",      "Alpha3",
    "Alpha4",    "Alpha5",    "Alpha6",     "Alpha7",      "Alpha8",
    "Alpha9",    "Space",     "Tab",        "Escape",      "Return",
    "Backspace", "LeftShift", "RightShift", "LeftControl", "RightControl",
    "UpArrow",   "DownArrow", "LeftArrow",  "RightArrow",
};

struct Alias {
    const char* name;
    Key key;
};
// These work one way: "ctrl" gives Key::LeftControl, but keyName gives back "LeftControl".
const Alias aliases[] = {
    {"Up", Key::UpArrow}, {"Down", Key::DownArrow}, {"Left", Key::LeftArrow},  {"Right", Key::RightArrow},
    {"Esc", Key::Escape}, {"Enter", Key::Return},   {"Shift", Key::LeftShift}, {"Ctrl", Key::LeftControl},
    {"0", Key::Alpha0},   {"1", Key::Alpha1},       {"2", Key::Alpha2},        {"3", Key::Alpha3},
    {"4", Key::Alpha4},   {"5", Key::Alpha5},       {"6", Key::Alpha6},        {"7", Key::Alpha7},
    {"8", Key::Alpha8},   {"9", Key::Alpha9},
};

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // std::tolower is undefined for negative values, which a plain char may hold for non-ASCII
    // bytes, hence the casts.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

std::optional<Key> keyFromName(std::string_view name) {
    for (int i = 0; i < keyCount; ++i)
        if (sameName(name, canonical[i])) return Key(i);
    for (const Alias& a : aliases)
        if (sameName(name, a.name)) return a.key;
    return std::nullopt;
}

std::string keyName(Key key) {
    int i = int(key);
    // Key::Count and values outside the enum give "?", which keyFromName does not accept.
    return i >= 0 && i < keyCount ? canonical[i] : "?";
}

std::vector<std::string> keyNames() { return {std::begin(canonical), std::end(canonical)}; }

}  // namespace gw
