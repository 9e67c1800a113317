#pragma once
// Where the game keeps what outlives a run: the preference store, analytics JSON lines, ...
// One folder for all of it, so that a flag or a variable can move everything at once (tests
// always point it at a temporary folder).
#include <filesystem>

namespace gw {

// The data folder, resolved in this order:
//   1. the override set by setDataDirectoryOverride() (the `--data-dir` flag),
//   2. $GROUNDWORK_DATA_DIR,
//   3. $XDG_DATA_HOME/groundwork (only if XDG_DATA_HOME is absolute, as the XDG base-directory rules say),
//   4. $HOME/.local/share/groundwork (HOME from the password database if unset).
// Empty variables count as unset. The folder is created if missing; if that fails the error is
// logged and the path is still returned, so the caller's own open fails and falls back cleanly.
std::filesystem::path dataDirectory();

// Sets the override of step 1; an empty path removes it.
void setDataDirectoryOverride(const std::filesystem::path& path);

}  // namespace gw
