#pragma once
// The command line of `groundwork`: the usage text (printed by --help, and quoted word for word by
// README.md and docs/) and the reading of each subcommand's flags. Every flag takes its value as
// `--flag VALUE` or `--flag=VALUE`; a bad command line prints what is wrong, naming the flag and
// what it expects, with the subcommand's usage on stderr, and is exit code 2.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/lighting_quality.h"
#include "render/render_scale.h"

namespace gw::app {

// The help of a subcommand ("play", "sim", "validate"), or of the whole command ("").
std::string usageText(std::string_view command = {});
// "groundwork 0.13.0".
std::string versionText();

struct PlayArguments {
    bool headless = false;
    std::optional<int> windowWidth, windowHeight;  // --window WxH
    int scene = 0;
    std::optional<double> seconds;
    std::optional<long long> frames;
    std::filesystem::path dataDirectory;
    std::optional<std::filesystem::path> screenshot;
    std::optional<double> screenshotAt;                                     // --at
    render::LightingQuality lighting = render::LightingQuality::Automatic;  // --lighting
    render::RenderScale renderScale = {};                                   // --render-scale
};

struct SimArguments {
    std::string script;
    std::filesystem::path dataDirectory;
    bool verbose = false;
};

struct ValidateArguments {
    std::optional<std::filesystem::path> path;
};

// Each reads the arguments after its subcommand's name. Nothing when the command should run with
// `out`; otherwise the exit code, with what was asked for printed: 0 after the help on stdout,
// 2 after the reason and the usage on stderr.
std::optional<int> readPlayArguments(const std::vector<std::string>& args, PlayArguments& out);
std::optional<int> readSimArguments(const std::vector<std::string>& args, SimArguments& out);
std::optional<int> readValidateArguments(const std::vector<std::string>& args, ValidateArguments& out);

}  // namespace gw::app
