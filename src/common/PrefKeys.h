#pragma once
// Every preference key the game reads or writes, by its stored name. The names are the data on
// players' devices: never rename one. There is no cache behind these: callers pass them straight
// to Prefs::getInt / setInt / hasKey, so a write is seen by every later read in any scene.
#include <string>
#include <string_view>

namespace gw::PrefKeys {

// First-launch markers.
inline constexpr std::string_view FirstTime = "FirstTime";
inline constexpr std::string_view puzzleParking = "puzzleParking";
inline constexpr std::string_view firstTimeUser = "firstTimeUser";

// Player settings.
inline constexpr std::string_view Sound = "Sound";
inline constexpr std::string_view personalizedAds = "personalizedAds";
inline constexpr std::string_view Language = "Language";
inline constexpr std::string_view controlSelection = "controlSelection";
inline constexpr std::string_view Music = "Music";

// Progress. The house mode's key has no suffix.
inline constexpr std::string_view LevelsCleared = "LevelsCleared";
inline constexpr std::string_view LevelsClearedRoad = "LevelsClearedRoad";
inline constexpr std::string_view LevelsClearedExcavator = "LevelsClearedExcavator";
inline constexpr std::string_view LevelsClearedBridge = "LevelsClearedBridge";
inline constexpr std::string_view LevelsClearedPoliceStation = "LevelsClearedPoliceStation";
inline constexpr std::string_view LevelsClearedPuzzleParking = "LevelsClearedPuzzleParking";
inline constexpr std::string_view Score = "Score";
inline constexpr std::string_view Cash = "Cash";
inline constexpr std::string_view gameRated = "gameRated";
// The machines chosen in free roam, one bit per vehicle number (common/FreeRoamMachines.h).
inline constexpr std::string_view FreeRoamMachinesTried = "FreeRoamMachinesTried";
// Stars of a legacy level: "1levelStars" ... "15levelStars".
inline std::string levelStars(int levelNumber) { return std::to_string(levelNumber) + "levelStars"; }

// Per-mode level totals, rewritten by the main menu on every entry.
inline constexpr std::string_view houseConstructionTotalLevels = "houseConstructionTotalLevels";
inline constexpr std::string_view roadConstructionTotalLevels = "roadConstructionTotalLevels";
inline constexpr std::string_view bridgeConstructionTotalLevels = "bridgeConstructionTotalLevels";
inline constexpr std::string_view excavatorConstructionTotalLevels = "excavatorConstructionTotalLevels";
inline constexpr std::string_view policeStationConstructionTotalLevels = "policeStationConstructionTotalLevels";
inline constexpr std::string_view slideParkingTotalLevels = "slideParkingTotalLevels";
inline constexpr std::string_view puzzleParkingTotalLevels = "puzzleParkingTotalLevels";

// Hand-over from the main menu to a level.
inline constexpr std::string_view gameMode = "gameMode";
inline constexpr std::string_view LoadLevel = "LoadLevel";
inline constexpr std::string_view SelectedVehicle = "SelectedVehicle";

// One-shot message channels: the writer sets 1, the poller acts once and writes 0.
inline constexpr std::string_view RewardAdCallDB = "RewardAdCallDB";
inline constexpr std::string_view RewardedAdCompleted = "RewardedAdCompleted";
inline constexpr std::string_view RewardWacthed = "RewardWacthed";

// Store-app check.
inline constexpr std::string_view CheckOnceDB1 = "CheckOnceDB1";
inline constexpr std::string_view PServicesDB = "PServicesDB";

}  // namespace gw::PrefKeys
