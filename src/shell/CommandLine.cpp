#include "shell/CommandLine.h"

#include <charconv>

namespace shell {
namespace {
bool parseUnsigned(const std::string& text, uint64_t& out) {
    if (text.empty()) return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

bool parseWindowSize(const std::string& text, int& width, int& height) {
    auto x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    uint64_t w = 0, h = 0;
    if (!parseUnsigned(text.substr(0, x), w) || !parseUnsigned(text.substr(x + 1), h)) return false;
    if (w < 16 || h < 16 || w > 16384 || h > 16384) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// "A-B" or a single level "A".
bool parseLevelRange(const std::string& text, int& first, int& last) {
    const auto dash = text.find('-');
    uint64_t a = 0, b = 0;
    if (!parseUnsigned(text.substr(0, dash), a)) return false;
    if (dash == std::string::npos) b = a;
    else if (!parseUnsigned(text.substr(dash + 1), b)) return false;
    if (a > 9999 || b > 9999 || b < a) return false;
    first = static_cast<int>(a);
    last = static_cast<int>(b);
    return true;
}
}

std::string usageText() {
    return "Usage: velmarch [options]\n"
           "\n"
           "  --help               show this text and quit\n"
           "  --version            show the version and quit\n"
           "  --resources DIR      the game's content folder (default: Resources beside the\n"
           "                       program, or where the game is installed)\n"
           "  --save-dir DIR       where saves are kept (default: $XDG_DATA_HOME/velmarch or\n"
           "                       ~/.local/share/velmarch)\n"
           "  --headless           run without a window; frames are drawn offscreen\n"
           "  --frames N           quit after N frames\n"
           "  --screenshot FILE    save the last frame as a PNG image\n"
           "  --window WxH         window size instead of the one chosen from the screen\n"
           "  --store-fails        answer every purchase with a failure (for testing shops)\n"
           "  --preview PATH       show the description PATH (e.g. ini/dialogs/x.xml) instead of\n"
           "                       the game, rebuilt whenever it or a template it uses changes;\n"
           "                       an atlas (images/towers.plist) shows its frames with their\n"
           "                       names, a sound (audio/sound_wav/x.wav) plays on every click\n"
           "  --level N            open the battle of level N directly (a developer shortcut)\n"
           "  --mode normal|hard   the mode of the --level battle (default: normal)\n"
           "  --input-script FILE  play timed clicks, keys and checks from FILE (see README);\n"
           "                       exits 1 when a check fails, 2 when a line cannot be read\n"
           "  --autoplay           the automatic player plays the campaign from the map, one line\n"
           "                       per level on standard output; quits when all are played\n"
           "  --levels A-B         the levels --autoplay plays (default: from 0 to the last)\n";
}

ParseResult parseCommandLine(const std::vector<std::string>& args) {
    Options options;
    auto fail = [](std::string message) { return ParseResult{std::nullopt, std::move(message)}; };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size() || args[i + 1].empty()) return false;
            out = args[++i];
            return true;
        };
        std::string text;
        if (arg == "--help" || arg == "-h") options.showHelp = true;
        else if (arg == "--version") options.showVersion = true;
        else if (arg == "--headless") options.headless = true;
        else if (arg == "--store-fails") options.storeFails = true;
        else if (arg == "--resources") {
            if (!value(options.resources)) return fail("--resources needs a folder");
        } else if (arg == "--save-dir") {
            if (!value(options.saveDir)) return fail("--save-dir needs a folder");
        } else if (arg == "--screenshot") {
            if (!value(options.screenshot)) return fail("--screenshot needs a file name");
        } else if (arg == "--preview") {
            if (!value(options.preview)) return fail("--preview needs a description file");
        } else if (arg == "--frames") {
            if (!value(text)) return fail("--frames needs a number");
            if (!parseUnsigned(text, options.frames) || options.frames == 0)
                return fail("--frames: '" + text + "' is not a positive whole number");
        } else if (arg == "--level") {
            if (!value(text)) return fail("--level needs a level number");
            uint64_t level = 0;
            if (!parseUnsigned(text, level) || level > 9999) return fail("--level: '" + text + "' is not a level number");
            options.level = static_cast<int>(level);
        } else if (arg == "--mode") {
            if (!value(text)) return fail("--mode needs normal or hard");
            if (text == "normal") options.mode = 0;
            else if (text == "hard") options.mode = 1;
            else return fail("--mode: '" + text + "' is neither normal nor hard");
            options.modeGiven = true;
        } else if (arg == "--input-script") {
            if (!value(options.inputScript)) return fail("--input-script needs a file");
        } else if (arg == "--autoplay") {
            options.autoplay = true;
        } else if (arg == "--levels") {
            if (!value(text)) return fail("--levels needs a range such as 0-2");
            if (!parseLevelRange(text, options.firstLevel, options.lastLevel))
                return fail("--levels: '" + text + "' is not a range of levels such as 0-2");
            options.levelsGiven = true;
        } else if (arg == "--window") {
            if (!value(text)) return fail("--window needs a size such as 1024x768");
            if (!parseWindowSize(text, options.windowWidth, options.windowHeight))
                return fail("--window: '" + text + "' is not a size such as 1024x768 (16 to 16384 each way)");
        } else {
            return fail("unknown option '" + arg + "'");
        }
    }
    if (options.modeGiven && options.level < 0) return fail("--mode goes with --level");
    if (options.level >= 0 && !options.preview.empty()) return fail("--level and --preview cannot be used together");
    if (options.levelsGiven && !options.autoplay) return fail("--levels goes with --autoplay");
    if (options.autoplay && (options.level >= 0 || !options.preview.empty()))
        return fail("--autoplay plays from the map: it cannot be used with --level or --preview");
    return ParseResult{options, ""};
}

} // namespace shell
