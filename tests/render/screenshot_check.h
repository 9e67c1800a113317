#pragma once
// Checks a screenshot of a scene against the scene itself: the scene is loaded again headless
// and run to the same moment, its UI is laid out at the screenshot's size, and every element the
// player should see is looked for where the layout puts it — an image's colour inside its
// (filled part of the) rectangle, a text's letters inside its rectangle — where nothing drawn
// later covers it. The picture must not be blank either.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/math.h"
#include "render/image_rgba.h"

namespace gw::render::testing {

struct ShotCheck {
    std::vector<std::string> checked;   // the elements found as expected, by path
    std::vector<std::string> failures;  // what was not, with where and why
};

// The current runtime holds the scene as it stood when the screenshot was taken, its UI screen
// set to the screenshot's size.
ShotCheck checkShot(const ImageRgba& shot);

// Not blank: a few colours, none covering nearly all of it. Empty when fine.
std::string blankness(const ImageRgba& shot);

// How far apart two colours are, the largest channel difference (alpha left out).
float colorDistance(Color a, Color b);

// Whether a colour has the hue of another, whatever the light on it (the angle between their
// RGB directions within `degrees`).
bool sameHue(Color seen, Color expected, float degrees = 12);

}  // namespace gw::render::testing
