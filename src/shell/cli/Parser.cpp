/*
 * Command-line parsing on top of CLI11, with its own help layout and error wording. Each Parser
 * wraps one CLI::App. The root Parser owns a Shared block (the root App, the help formatter and
 * the --verbose flag), which every command Parser made by command() also holds, so all of them
 * parse and print through one root. Typed helpers register options with validators that give short
 * lowercase messages. read() parses, turns CLI11's exceptions into an Outcome plus message, and
 * reports the first leftover argument; parse() prints that message and returns an exit code, or
 * nothing when the program should go on.
 */
#include "shell/cli/Parser.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <sstream>

#include "engine/Log.h"

#ifndef VELMARCH_VERSION
// Fallback version text when the build supplies none; shown by --version and version().
#define VELMARCH_VERSION "0.0.0"
#endif

namespace shell::cli {
namespace {

// Width of the option-name column; descriptions wrap at kWidth minus this, 54 characters.
constexpr size_t kColumn = 26;
constexpr size_t kWidth = 80;

// Wraps each line of a description at spaces to fit beside the option column.
std::string wrapped(const std::string& text, size_t width) {
    std::string out, line;
    std::istringstream lines(text);
    bool firstLine = true;
    while (std::getline(lines, line)) {
        if (!firstLine) out += "\n";
        firstLine = false;
        // Breaks at the last space within width; for example, a 60-character line is cut at its
        // last space at or before index 54, and a line with no such space, or only a leading one,
        // is left long.
        while (line.size() > width) {
            size_t cut = line.rfind(' ', width);
            if (cut == std::string::npos || cut == 0) break;
            out += line.substr(0, cut) + "\n";
            line = line.substr(cut + 1);
        }
        out += line;
    }
    return out;
}

// "Usage:" first, then what the program does, the options, the commands and the footer;
// an option shows its names and the name of its value only.
class HelpLayout : public CLI::Formatter {
public:
    // Usage text per App, registered by each Parser constructor; an App without an entry falls
    // back to its bare name.
    std::map<const CLI::App*, std::string> usage;  // per program and command

    std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode mode) const override {
        // Sub mode, used for expanded command help, keeps CLI11's own layout.
        if (mode == CLI::AppFormatMode::Sub) return make_expanded(app);
        std::ostringstream out;
        out << usageLines(app);
        if (!app->get_description().empty()) out << app->get_description() << "\n";
        out << make_positionals(app) << make_groups(app, mode) << make_subcommands(app, mode);
        if (!app->get_footer().empty()) out << "\n" << app->get_footer() << "\n";
        return out.str();
    }
    std::string make_option_name(const CLI::Option* option, bool positional) const override {
        if (positional) return option->get_name(true, false);
        std::string names;
        // Short names first, then long ones, joined by commas, giving for example -h, --help.
        for (const auto& s : option->get_snames()) names += (names.empty() ? "-" : ", -") + s;
        for (const auto& l : option->get_lnames()) names += (names.empty() ? "--" : ", --") + l;
        return names;
    }
    std::string make_option_opts(const CLI::Option* option) const override {
        // Only the value name set by option_text is shown, after a space; CLI11's type and default
        // text are dropped.
        return option->get_option_text().empty() ? "" : " " + option->get_option_text();
    }
    std::string make_option_desc(const CLI::Option* option) const override {
        return wrapped(option->get_description(), kWidth - kColumn);
    }
    std::string make_subcommand(const CLI::App* command) const override {
        std::ostringstream out;
        auto found = usage.find(command);
        // The command list shows each command's registered usage text instead of just its name.
        CLI::detail::format_help(out, found == usage.end() ? command->get_name() : found->second,
                                 wrapped(command->get_description(), kWidth - kColumn), column_width_);
        return out.str();
    }

private:
    std::string usageLines(const CLI::App* app) const {
        std::string program;
        // Climbs to the App with no parent to get the program name that prefixes a command's usage
        // lines.
        for (const CLI::App* a = app; a; a = a->get_parent())
            if (!a->get_parent()) program = a->get_name();
        auto found = usage.find(app);
        std::string text = found == usage.end() ? app->get_name() : found->second;
        std::ostringstream out;
        std::istringstream lines(text);
        bool first = true;
        // Each line of the usage text is one form: the first is prefixed 'Usage: ' and later ones
        // '   or: '.
        for (std::string line; std::getline(lines, line); first = false) {
            const std::string full = app->get_parent() ? program + " " + line : line;
            out << (first ? "Usage: " : "   or: ") << full << "\n";
        }
        return out.str();
    }
};

std::string numberText(double value) {
    char text[32];
    // Up to 15 significant digits without trailing zeros: 0.5 prints as 0.5, and 1e20 as 1e+20.
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

template <typename Number>
std::string rangeText(Number min, Number max) {
    auto show = [](Number n) {
        if constexpr (std::is_floating_point_v<Number>) return numberText(n);
        else return std::to_string(n);
    };
    // A maximum equal to the type's largest value means unbounded: min 1 gives 'from 1 up',
    // otherwise for example 'from 1 to 10'.
    if (max == std::numeric_limits<Number>::max()) return "from " + show(min) + " up";
    return "from " + show(min) + " to " + show(max);
}

// Checks a whole number's text; the conversion itself is CLI11's.
template <typename Number>
CLI::Validator wholeNumber(Number min, Number max) {
    return CLI::Validator(
        [min, max](std::string& text) -> std::string {
            Number n{};
            // The whole text must be consumed, so '12x', '' and values beyond Number's range are
            // refused, as is '-1' for an unsigned Number, whose from_chars rejects the sign.
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
            if (text.empty() || ec != std::errc() || end != text.data() + text.size() || n < min || n > max)
                return "'" + text + "' is not a whole number " + rangeText(min, max);
            // An empty string tells CLI11 the value passed.
            return "";
        },
        "");
}

// CLI11's own messages begin with a capital; ours do not.
std::string lowerFirst(std::string text) {
    // Only a capital followed by a non-capital is lowered, so 'Could not' becomes 'could not'
    // while an acronym such as 'INI', or a one-letter text, stays as is.
    if (text.size() > 1 && std::isupper(static_cast<unsigned char>(text[0])) &&
        !std::isupper(static_cast<unsigned char>(text[1])))
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

bool looksLikeOption(const std::string& arg) {
    // A dash with more after it counts unless the whole text is a number: -x and --size are
    // options, -5 and -1.5 are values, and a lone - is not an option.
    if (arg.size() < 2 || arg[0] != '-') return false;
    double ignored = 0;
    auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), ignored);
    return !(ec == std::errc() && end == arg.data() + arg.size());
}

} // namespace

struct Parser::Shared {
    CLI::App root;
    std::shared_ptr<HelpLayout> layout = std::make_shared<HelpLayout>();
    // Bound to --verbose; read() turns debug logging on from it only when parsing succeeds.
    bool verbose = false;
    explicit Shared(const std::string& about, const std::string& program) : root(about, program) {}
};

std::string wrongLine(const std::string& program, const std::string& message) {
    std::string text = message;
    while (!text.empty() && (text.back() == '.' || text.back() == '\n')) text.pop_back();
    return program + ": error: " + text + ". Try '" + program + " --help'.";
}

Parser::Parser(std::string program, std::string usage, std::string about)
    : shared_(std::make_shared<Shared>(about, program)), app_(&shared_->root), program_(std::move(program)) {
    app_->formatter(shared_->layout);
    shared_->layout->usage[app_] = usage;
    shared_->layout->column_width(kColumn);
    shared_->layout->label("Positionals", "Arguments");
    app_->set_help_flag("-h,--help", "show this text and quit");
    app_->set_version_flag("--version", program_ + " " + VELMARCH_VERSION, "show the version and quit");
    app_->add_flag("--verbose", shared_->verbose, "show the whole log, its debug lines too");
    // Unknown arguments are kept rather than thrown, so read() can word them itself.
    app_->allow_extras();
    // A repeated option keeps its last value, so --level 2 --level 5 gives 5.
    app_->option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    engine::logLevel();  // a VELMARCH_LOG it does not know is said at once
}

Parser::Parser(std::shared_ptr<Shared> shared, CLI::App* app, std::string usage)
    : shared_(std::move(shared)), app_(app), program_(shared_->root.get_name()) {
    shared_->layout->usage[app_] = usage;
    app_->set_help_flag("-h,--help", "show this text and quit");
    app_->allow_extras();
    // Options a command does not know fall through to its parent, so root options such as
    // --verbose still work after the command word.
    app_->fallthrough();
    app_->group("Commands");
    app_->option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

Parser::~Parser() = default;

Parser::Option& Parser::Option::needs(const Option& other) {
    option_->needs(other.option_);
    return *this;
}

Parser::Option& Parser::Option::excludes(const Option& other) {
    option_->excludes(other.option_);
    return *this;
}

// True when the option appeared on the command line at least once.
bool Parser::Option::given() const { return option_->count() > 0; }

Parser::Option Parser::flag(const std::string& names, bool& into, const std::string& help) {
    return Option(app_->add_flag(names, into, help));
}

Parser::Option Parser::text(const std::string& names, std::string& into, const std::string& value,
                            const std::string& help) {
    // The validator refuses an empty value with 'needs' plus the value name, which read() rewords
    // into the option name followed by 'needs' and that value name.
    auto* option = app_->add_option(names, into, help)->option_text(value);
    option->check(CLI::Validator(
        [value](std::string& text) { return text.empty() ? "needs " + value : std::string(); }, ""));
    return Option(option);
}

Parser::Option Parser::whole(const std::string& names, int& into, int64_t min, int64_t max, const std::string& value,
                             const std::string& help) {
    // Bounds are narrowed to int's range, so the text check refuses any value that would not fit
    // the int target; a max of the int64_t maximum becomes 2147483647.
    min = std::max<int64_t>(min, std::numeric_limits<int>::min());
    max = std::min<int64_t>(max, std::numeric_limits<int>::max());
    return Option(app_->add_option(names, into, help)->option_text(value)->check(wholeNumber<int64_t>(min, max)));
}

Parser::Option Parser::whole(const std::string& names, uint32_t& into, uint64_t min, uint64_t max,
                             const std::string& value, const std::string& help) {
    // Only the maximum needs narrowing, since an unsigned minimum cannot go below zero.
    max = std::min<uint64_t>(max, std::numeric_limits<uint32_t>::max());
    return Option(app_->add_option(names, into, help)->option_text(value)->check(wholeNumber<uint64_t>(min, max)));
}

Parser::Option Parser::whole(const std::string& names, uint64_t& into, uint64_t min, uint64_t max,
                             const std::string& value, const std::string& help) {
    return Option(app_->add_option(names, into, help)->option_text(value)->check(wholeNumber<uint64_t>(min, max)));
}

Parser::Option Parser::real(const std::string& names, double& into, double min, double max, const std::string& value,
                            const std::string& help) {
    auto check = CLI::Validator(
        [min, max](std::string& text) -> std::string {
            double n = 0;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
            // Besides the whole-text and range checks, non-finite values such as inf or nan, which
            // from_chars accepts, are refused.
            if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(n) ||
                n < min || n > max)
                return "'" + text + "' is not a number " + rangeText(min, max);
            return "";
        },
        "");
    return Option(app_->add_option(names, into, help)->option_text(value)->check(check));
}

Parser::Option Parser::choice(const std::string& names, std::string& into, const std::vector<std::string>& words,
                              const std::string& help) {
    std::string list;
    for (size_t i = 0; i < words.size(); ++i)
        list += (i == 0 ? "" : i + 1 == words.size() ? (words.size() == 2 ? " nor " : ", nor ") : ", ") + words[i];
    std::string shown;
    // Help shows the choices as the value name, joined by bars, for example a|b|c.
    for (const auto& w : words) shown += (shown.empty() ? "" : "|") + w;
    auto check = CLI::Validator(
        [words, list](std::string& text) -> std::string {
            if (std::find(words.begin(), words.end(), text) != words.end()) return "";
            return "'" + text + "' is " + (words.size() == 2 ? "neither " : "none of ") + list;
        },
        "");
    return Option(app_->add_option(names, into, help)->option_text(shown)->check(check));
}

Parser::Option Parser::operand(const std::string& name, std::string& into, const std::string& help, bool required) {
    auto* option = app_->add_option(name, into, help);
    // Without required, a missing operand leaves into unchanged.
    if (required) option->required();
    return Option(option);
}

Parser& Parser::command(const std::string& name, const std::string& usage, const std::string& about) {
    CLI::App* sub = app_->add_subcommand(name, about);
    // The command parser is owned here; the returned reference stays valid while this Parser
    // lives, because the unique_ptr keeps its address fixed when commands_ grows.
    commands_.push_back(std::unique_ptr<Parser>(new Parser(shared_, sub, usage)));
    return *commands_.back();
}

// For a command parser, true after read() when that command was on the command line.
bool Parser::chosen() const { return app_->parsed(); }

// Exactly one command must be given, otherwise parsing fails with a RequiredError that read()
// rewords.
void Parser::requireCommand() { app_->require_subcommand(1, 1); }

void Parser::footer(const std::string& text) { app_->footer(text); }

std::string Parser::help() const { return app_->help(); }

std::string Parser::version() const { return program_ + " " + VELMARCH_VERSION; }

int Parser::wrong(const std::string& message) const {
    std::fprintf(stderr, "%s\n", wrongLine(program_, message).c_str());
    return kWrongCommandLine;
}

Parser::Outcome Parser::read(const std::vector<std::string>& args, std::string* message) {
    std::string said;
    Outcome outcome = Outcome::Go;
    try {
        // CLI11's vector overload consumes arguments from the back, so they are passed reversed to
        // be read in order.
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        shared_->root.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        said = shared_->root.help();
        outcome = Outcome::Help;
    } catch (const CLI::CallForAllHelp&) {
        said = shared_->root.help();
        outcome = Outcome::Help;
    } catch (const CLI::CallForVersion& e) {
        said = std::string(e.what()) + "\n";
        outcome = Outcome::Version;
    } catch (const CLI::RequiredError& e) {
        // Only a missing command makes CLI11 name its "subcommand"; an operand is named itself.
        said = lowerFirst(e.what());
        if (said.find("subcommand") != std::string::npos) {
            // The first argument that is not option-like is taken as the mistyped command word.
            auto word = std::find_if(args.begin(), args.end(), [](const std::string& a) { return !looksLikeOption(a); });
            std::string names;
            const auto commands = shared_->root.get_subcommands([](const CLI::App*) { return true; });
            for (size_t i = 0; i < commands.size(); ++i)
                names += (i == 0 ? "" : i + 1 == commands.size() ? " or " : ", ") + commands[i]->get_name();
            said = word != args.end() ? "unknown command '" + *word + "' (" + names + ")" : "which command? (" + names + ")";
            // A leftover option-like argument replaces the command message with 'unknown option',
            // naming only the part before any '='.
            for (const std::string& arg : shared_->root.remaining())
                if (looksLikeOption(arg)) {
                    said = "unknown option '" + arg.substr(0, arg.find('=')) + "'";
                    break;
                }
        }
        outcome = Outcome::Wrong;
    } catch (const CLI::ParseError& e) {
        said = e.what();
        // "--frames: 1 required N missing" and "--resources: needs DIR" read as "--frames needs N".
        const auto colon = said.find(": ");
        // Only messages that begin with an option name followed by ': ' are reworded.
        if (colon != std::string::npos && colon > 0 && said[0] == '-') {
            const std::string name = said.substr(0, colon);
            const std::string rest = said.substr(colon + 2);
            if (rest.rfind("needs ", 0) == 0) {
                said = name + " " + rest;
            } else if (e.get_name() == "ArgumentMismatch" && rest.find("missing") != std::string::npos) {
                // The option's value name is looked up on the root; when it has none, the message
                // says 'a value'.
                const CLI::Option* option = shared_->root.get_option_no_throw(name);
                said = name + " needs " + (option && !option->get_option_text().empty() ? option->get_option_text()
                                                                                        : std::string("a value"));
            }
        }
        said = lowerFirst(said);
        outcome = Outcome::Wrong;
    }
    if (outcome == Outcome::Go) {
        // remaining(true) also gathers leftovers from commands; only the first is reported, so
        // --size=3 would be named as '--size'.
        for (const std::string& arg : shared_->root.remaining(true)) {
            said = looksLikeOption(arg) ? "unknown option '" + arg.substr(0, arg.find('=')) + "'"
                                        : "unexpected argument '" + arg + "'";
            outcome = Outcome::Wrong;
            break;
        }
    }
    // Debug logging is enabled only on a successful parse, so help, version and errors never
    // switch it on.
    if (outcome == Outcome::Go && shared_->verbose) engine::setDebugLogEnabled(true);
    if (message) *message = said;
    return outcome;
}

std::optional<int> Parser::parse(int argc, char** argv) {
    // argv[0], the program name, is dropped.
    return parse(std::vector<std::string>(argv + 1, argv + argc));
}

std::optional<int> Parser::parse(const std::vector<std::string>& args) {
    std::string message;
    switch (read(args, &message)) {
    case Outcome::Go: return std::nullopt;
    case Outcome::Help:
    // Help and version texts go to standard output with exit code 0; nullopt tells the caller to
    // carry on.
    case Outcome::Version: std::fputs(message.c_str(), stdout); return 0;
    // Errors go to standard error through wrong(), which returns kWrongCommandLine.
    case Outcome::Wrong: return wrong(message);
    }
    // Reached only for a value outside the enum's four cases.
    return kWrongCommandLine;
}

} // namespace shell::cli
