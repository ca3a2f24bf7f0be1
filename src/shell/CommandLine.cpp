/*
 * Reads the velmarch command line into Options. GameCommandLine binds each option of a cli::Parser
 * to a field of Options, or to a raw string, and declares which options need or exclude others.
 * parseCommandLine lets the parser read the arguments first, then turns the raw --window, --mode
 * and --levels words into numbers and checks them. Any failure gives a ParseResult without
 * options, carrying the message.
 */
#include "shell/CommandLine.h"

#include <charconv>

#include "shell/cli/Parser.h"

namespace shell {
namespace {
constexpr const char* kProgram = "velmarch";

// from_chars must consume the whole text. A sign, a space, any trailing character or a value too
// large for 64 bits makes the parse fail.
bool parseUnsigned(const std::string& text, uint64_t& out) {
    if (text.empty()) return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

bool parseWindowSize(const std::string& text, int& width, int& height) {
    // The first 'x' or 'X' splits the two numbers. "1024x768" gives 1024 and 768, while
    // "1024x768x2" fails because "768x2" is not a number.
    auto x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    uint64_t w = 0, h = 0;
    if (!parseUnsigned(text.substr(0, x), w) || !parseUnsigned(text.substr(x + 1), h)) return false;
    // Both sides are checked on the 64-bit values, before the narrowing casts, so huge numbers
    // cannot wrap into the allowed range.
    if (w < 16 || h < 16 || w > 16384 || h > 16384) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// "A-B" or a single level "A".
bool parseLevelRange(const std::string& text, int& first, int& last) {
    // "3" gives 3 to 3 and "2-5" gives 2 to 5. "-3", "3-" and "5-2" are all rejected: the first
    // two have an empty side, and the last runs backwards.
    const auto dash = text.find('-');
    uint64_t a = 0, b = 0;
    if (!parseUnsigned(text.substr(0, dash), a)) return false;
    if (dash == std::string::npos) b = a;
    else if (!parseUnsigned(text.substr(dash + 1), b)) return false;
    // This range check also makes the int casts below lossless.
    if (a > 9999 || b > 9999 || b < a) return false;
    first = static_cast<int>(a);
    last = static_cast<int>(b);
    return true;
}

// The game's options; the words of --window, --mode and --levels are read afterwards.
struct GameCommandLine {
    // Each GameCommandLine builds its own parser, bound to this object's options and strings, so
    // the object must outlive any read call on it.
    cli::Parser parser{kProgram, "velmarch [options]",
                       "Starts the game: its title screen, then the campaign map. The options start\n"
                       "a level, a description or an atlas straight away, or run without a window."};
    Options options;
    // These hold the raw words of --window, --mode and --levels until parseCommandLine converts
    // them.
    std::string window, mode, levels;

    GameCommandLine() {
        auto& p = parser;
        Options& o = options;
        p.text("--resources", o.resources, "DIR",
               "the game's content folder (default: Resources beside the "
               "program, or where the game is installed)");
        p.text("--save-dir", o.saveDir, "DIR",
               "where saves are kept (default: $XDG_DATA_HOME/velmarch or ~/.local/share/velmarch)");
        p.flag("--headless", o.headless, "run without a window; frames are drawn offscreen");
        p.whole("--frames", o.frames, 1, UINT64_MAX, "N", "quit after N frames");
        p.text("--screenshot", o.screenshot, "FILE", "save the last frame as a PNG image");
        p.text("--window", window, "WxH", "window size instead of the one chosen from the screen");
        p.flag("--store-fails", o.storeFails, "answer every purchase with a failure (for testing shops)");
        auto preview = p.text("--preview", o.preview, "PATH",
                              "show the description PATH (e.g. ini/dialogs/x.xml) instead of "
                              "the game, rebuilt whenever it or a template it uses changes; "
                              "an atlas (images/towers.plist) shows its frames with their "
                              "names, a sound (audio/sound_wav/x.wav) plays on every click");
        auto level = p.whole("--level", o.level, 0, 9999, "N", "open the battle of level N directly (a developer shortcut)");
        // --mode is accepted only together with --level.
        p.choice("--mode", mode, {"normal", "hard"}, "the mode of the --level battle (default: normal)").needs(level);
        p.text("--input-script", o.inputScript, "FILE",
               "play timed clicks, keys and checks from FILE (see README); "
               "exits 1 when a check fails, 2 when a line cannot be read");
        auto autoplay = p.flag("--autoplay", o.autoplay,
                               "the automatic player plays the campaign from the map, one line "
                               "per level on standard output; quits when all are played");
        p.text("--levels", levels, "A-B", "the levels --autoplay plays (default: from 0 to the last)").needs(autoplay);
        // --level and --autoplay each rule out --preview, and --autoplay also rules out --level.
        level.excludes(preview);
        autoplay.excludes(level).excludes(preview);
        p.footer("Unknown options and bad values end the game with exit status 2.\n"
                 "\n"
                 "Examples:\n"
                 "  $ velmarch --level 1 --mode hard\n"
                 "  $ velmarch --headless --frames 120 --screenshot first-screen.png\n"
                 "  $ velmarch --preview ini/layers/blocklayer.xml");
    }
};
}

// A fresh GameCommandLine is built just to produce the help text.
std::string usageText() { return GameCommandLine().parser.help(); }

std::string wrongCommandLine(const std::string& error) { return cli::wrongLine(kProgram, error); }

ParseResult parseCommandLine(const std::vector<std::string>& args) {
    GameCommandLine line;
    Options& options = line.options;
    // Every failure carries no options, and the message only.
    auto fail = [](std::string message) { return ParseResult{std::nullopt, std::move(message), ""}; };
    std::string said;
    switch (line.parser.read(args, &said)) {
    case cli::Parser::Outcome::Wrong: return fail(said);
    // Help and version return at once with their text, so the later checks of --window, --mode and
    // --levels are skipped.
    case cli::Parser::Outcome::Help: options.showHelp = true; return ParseResult{options, "", said};
    case cli::Parser::Outcome::Version: options.showVersion = true; return ParseResult{options, "", said};
    case cli::Parser::Outcome::Go: break;
    }
    if (!line.window.empty() && !parseWindowSize(line.window, options.windowWidth, options.windowHeight))
        return fail("--window: '" + line.window + "' is not a size such as 1024x768 (16 to 16384 each way)");
    if (!line.mode.empty()) {
        // The parser has already limited --mode to "normal" or "hard", so any word other than
        // "hard" means 0.
        options.mode = line.mode == "hard" ? 1 : 0;
        options.modeGiven = true;
    }
    if (!line.levels.empty()) {
        if (!parseLevelRange(line.levels, options.firstLevel, options.lastLevel))
            return fail("--levels: '" + line.levels + "' is not a range of levels such as 0-2");
        // levelsGiven lets a range given on the command line be told apart from the default 0 to
        // -1.
        options.levelsGiven = true;
    }
    return ParseResult{options, "", ""};
}

} // namespace shell
