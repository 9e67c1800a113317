#pragma once
// Keyboard keys, by the names scenario scripts and the window client use ("F", "Tab", "Escape",
// "Space", "UpArrow", ...). Names match case-insensitively; arrows also answer to "Up", "Down",
// "Left" and "Right", Escape to "Esc" and Return to "Enter".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gw {

// clang-format off
enum class Key {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Tab, Escape, Return, Backspace, LeftShift, RightShift, LeftControl, RightControl,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    Count
};
// clang-format on

inline constexpr int keyCount = int(Key::Count);

std::optional<Key> keyFromName(std::string_view name);
std::string keyName(Key key);
std::vector<std::string> keyNames();  // every canonical name, in enum order

}  // namespace gw
