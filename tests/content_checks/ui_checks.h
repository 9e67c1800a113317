#pragma once
// Checks a player would make of the UI on screen, run over whatever the runtime has loaded:
// every text comes from the string tables in all nine languages, reads against the colour behind
// it, fits its rectangle, and no element a finger can use lies under another one. A finding names
// the element, the view and the reason; the content tests run these over every shipped scene.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/runtime.h"

namespace gw::checks {

struct ScreenShape {
    const char* name;
    Vec2 pixels;
};
// A television-shaped window, an old tablet, a tall phone held sideways.
const std::vector<ScreenShape>& screenShapes();

// Every text of every loaded scene, shown or not, that a player could read: it needs a string key
// that each of the nine tables holds. Texts of no letters (numbers, "%") need none.
std::vector<std::string> unlocalizedTexts(Runtime& rt, const std::filesystem::path& stringsFolder);

// Contrast of a colour pair by the usual relative-luminance formula: 1 (same) to 21 (black on white).
float contrastRatio(Color a, Color b);
// Every text over a picture (a button, a panel) whose colour, as drawn, gives less than `least`.
std::vector<std::string> lowContrastTexts(Runtime& rt, float least = 3.0f);
// Every button whose picture stands out from the panel behind it by less than `least`.
std::vector<std::string> lowContrastButtons(Runtime& rt, float least = 3.0f);

// What is on screen now, at the screen size the UI system has: two usable elements (buttons,
// sliders, scrollbars) that overlap, unless one belongs to a modal panel drawn over the other;
// and texts that do not fit their rectangle (more lines than its height holds, or a word cut in
// two) in the current language with the font the game would choose for it.
std::vector<std::string> layoutProblems(Runtime& rt, const std::filesystem::path& contentRoot);

}  // namespace gw::checks
