/*
 * Turns the program's arguments into options or a single error message. One loop walks the
 * arguments from left to right and stores values as it goes, while the small parsers refuse text
 * that is not entirely a number in range. The first bad argument ends the parse. Rules about which
 * options go together wait until the loop is over, so they do not depend on the order given.
 * Options can be half filled when an error is set, so the error has to be checked first.
 */
#include "command_line.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace lumo::desktop {
namespace {

// The largest frame side we accept; beyond it a texture or surface cannot be made anyway.
constexpr int maxFrameSide = 16384;

// The whole text has to be the number: "12px" stops early, and an empty text, "+5" or a value too
// big for int gives none. A minus sign is accepted, so callers check the range themselves.
std::optional<int> parseInt(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [stop, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc{} || stop != end) return std::nullopt;
    return value;
}

// Splits at the first x, so "720x1280" gives 720 and 1280, while "720x1280x2" leaves "1280x2" for
// the height and parseInt refuses it.
std::optional<engine::Size2> parseFrame(std::string_view text) {
    const auto x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    const auto w = parseInt(text.substr(0, x));
    const auto h = parseInt(text.substr(x + 1));
    if (!w || !h || *w <= 0 || *h <= 0 || *w > maxFrameSide || *h > maxFrameSide) return std::nullopt;
    return engine::Size2{static_cast<float>(*w), static_cast<float>(*h)};
}

std::optional<float> parseZoom(const std::string& text) {
    try {
        std::size_t used = 0;
        const float z = std::stof(text, &used);
        // stof stops quietly at the first character it cannot use, so "2x" is caught by the
        // length. It also accepts "inf" and "nan", which isfinite refuses.
        if (used != text.size() || !std::isfinite(z) || z <= 0.0f || z > 8.0f) return std::nullopt;
        return z;
    } catch (const std::exception&) {
        // stof throws when the text holds no number at all or one that does not fit a float.
        return std::nullopt;
    }
}

}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine result;
    HostOptions& o = result.options;
    // Remembered apart from the value, because o.frames already holds 1 when --frames was not
    // given.
    bool framesGiven = false;
    bool screenshot = false;
    bool bench = false;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Steps i onto the next argument, so the loop does not read it as an option. Whatever
        // stands there is taken, even another option: "--settings --verbose" names a file called
        // --verbose. Null means nothing followed, and the error is already set.
        auto value = [&]() -> const std::string* {
            if (i + 1 >= args.size()) {
                result.error = arg + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };

        if (arg == "--help" || arg == "-h") {
            // Help wins over whatever follows it and skips the checks after the loop, but a bad
            // argument before it has already returned its error.
            o.mode = HostMode::Help;
            return result;
        } else if (arg == "--frame") {
            const std::string* v = value();
            if (v == nullptr) return result;
            const auto frame = parseFrame(*v);
            if (!frame) {
                result.error = "--frame wants WIDTHxHEIGHT in pixels (1.." + std::to_string(maxFrameSide) +
                               "), not '" + *v + "'";
                return result;
            }
            o.frame = *frame;
        } else if (arg == "--zoom") {
            const std::string* v = value();
            if (v == nullptr) return result;
            o.zoom = parseZoom(*v);
            if (!o.zoom) {
                result.error = "--zoom wants a number above 0 and at most 8, not '" + *v + "'";
                return result;
            }
        } else if (arg == "--settings") {
            const std::string* v = value();
            if (v == nullptr) return result;
            o.settingsPath = *v;
        } else if (arg == "--assets") {
            const std::string* v = value();
            if (v == nullptr) return result;
            o.assetsRoot = *v;
        } else if (arg == "--screenshot") {
            const std::string* v = value();
            if (v == nullptr) return result;
            o.screenshotFile = *v;
            screenshot = true;
        } else if (arg == "--frames") {
            const std::string* v = value();
            if (v == nullptr) return result;
            const auto n = parseInt(*v);
            if (!n || *n < 0) {
                result.error = "--frames wants a whole number of frames (0 or more), not '" + *v + "'";
                return result;
            }
            o.frames = *n;
            framesGiven = true;
        } else if (arg == "--script") {
            const std::string* v = value();
            if (v == nullptr) return result;
            o.scriptFile = *v;
        } else if (arg == "--bench") {
            bench = true;
        } else if (arg == "--bench-start") {
            // The mode can be set at once: the checks after the loop refuse --screenshot and
            // --bench beside it, so neither overwrites it.
            o.mode = HostMode::StartBench;
        } else if (arg == "--no-java") {
            o.noJava = true;
        } else if (arg == "--no-save") {
            o.noSave = true;
        } else if (arg == "--leaderboard-server") {
            const std::string* v = value();
            if (v == nullptr) return result;
            o.leaderboardServer = *v;
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else {
            result.error = "unknown argument '" + arg + "'";
            return result;
        }
    }

    // Only the first broken rule is reported. The last two branches set the mode, so they are
    // reached only when no rule was broken; with neither option given, the mode stays Window or
    // StartBench.
    if (o.mode == HostMode::StartBench && (screenshot || bench)) {
        result.error = "--bench-start goes with the window's options only";
    } else if (screenshot && bench) {
        result.error = "--screenshot and --bench cannot be combined";
    } else if (screenshot && o.screenshotFile.empty()) {
        // Reached by an empty argument, as in --screenshot ""; a missing one has already failed in
        // the loop.
        result.error = "--screenshot needs a file name";
    } else if (!screenshot && (framesGiven || o.scriptFile)) {
        result.error = "--frames and --script belong to --screenshot";
    } else if (o.noSave && (o.settingsPath || o.scriptFile)) {
        result.error = "--no-save goes without --settings and --script: it uses no settings file";
    } else if (o.scriptFile && o.settingsPath) {
        result.error = "--settings does not apply with --script: the scenario names its settings file";
    } else if (o.leaderboardServer && o.noJava) {
        result.error = "--leaderboard-server needs the Java side: it goes without --no-java";
    } else if (screenshot) {
        o.mode = HostMode::Screenshot;
    } else if (bench) {
        o.mode = HostMode::Bench;
    }
    return result;
}

// The frame size named here repeats the default in HostOptions, so the two have to change
// together.
std::string usageText() {
    return "usage: lumo [options]\n"
           "  --frame WxH         frame size in pixels (default 1080x1920)\n"
           "  --zoom Z            window size = frame size x Z (default: fit the screen)\n"
           "  --settings PATH     settings file (default $XDG_DATA_HOME/lumo/settings.lumo)\n"
           "  --assets DIR        directory that holds res/ (default: beside an installed lumo, else the "
           "source tree)\n"
           "  --no-java           run without the Java side\n"
           "  --no-save           play without a settings file: nothing is read or saved\n"
           "  --leaderboard-server URL\n"
           "                      send best games to the score server at URL (http or https) and show\n"
           "                      its global leaderboards (default: the leaderboards stay local)\n"
           "  --verbose           log debug lines too\n"
           "  --screenshot FILE --frames N [--script FILE]\n"
           "                      no window: run N frames (after the scenario) and save the last as PNG\n"
           "  --bench             print draw time, start-up time, memory and the CPU of still screens\n"
           "  --bench-start       open the window, print the time to the first frame and the memory, exit\n";
}

}  // namespace lumo::desktop
