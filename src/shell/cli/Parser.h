#pragma once
// The command line of every Velmarch program, read one way (by CLI11, kept
// behind this header because it is slow to compile): -h/--help and --version,
// --opt value and --opt=value, --verbose for the whole log, and a wrong command
// line answered with one line, "NAME: error: WHAT. Try 'NAME --help'.", and
// exit status 2.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
}

namespace shell::cli {

constexpr int kWrongCommandLine = 2;

class Parser {
public:
    // usage: what follows "Usage: " (one line per form of the command);
    // about: a few lines on what the program does, shown under it.
    Parser(std::string program, std::string usage, std::string about);
    ~Parser();
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    // An option just added, to tie it to others.
    class Option {
    public:
        Option& needs(const Option& other);
        Option& excludes(const Option& other);
        bool given() const;

    private:
        friend class Parser;
        explicit Option(CLI::Option* option) : option_(option) {}
        CLI::Option* option_;
    };

    // names: "--name" or "-n,--name". A value option given twice keeps the last.
    Option flag(const std::string& names, bool& into, const std::string& help);
    // A value that may not be empty; value names it in the help ("DIR", "FILE").
    Option text(const std::string& names, std::string& into, const std::string& value, const std::string& help);
    // Whole numbers from min to max, and finite reals within their range. A name without
    // dashes ("FRAMES") is an operand; value may then be empty.
    Option whole(const std::string& names, int& into, int64_t min, int64_t max, const std::string& value,
                 const std::string& help);
    Option whole(const std::string& names, uint32_t& into, uint64_t min, uint64_t max, const std::string& value,
                 const std::string& help);
    Option whole(const std::string& names, uint64_t& into, uint64_t min, uint64_t max, const std::string& value,
                 const std::string& help);
    Option real(const std::string& names, double& into, double min, double max, const std::string& value,
                const std::string& help);
    // One of the given words.
    Option choice(const std::string& names, std::string& into, const std::vector<std::string>& words,
                  const std::string& help);
    // An operand, in the order added; optional unless required.
    Option operand(const std::string& name, std::string& into, const std::string& help, bool required = false);

    // A command of its own (velmarch-pack list FILE); usage is its synopsis without the program name.
    Parser& command(const std::string& name, const std::string& usage, const std::string& about);
    // After reading: this command was the one given.
    bool chosen() const;
    // Exactly one of the commands must be given.
    void requireCommand();

    // Shown after the options: examples, exit statuses.
    void footer(const std::string& text);

    // Reads the arguments (without the program name). Empty: the program goes on. Otherwise the
    // status to exit with at once: 0 after --help or --version (printed to standard output), 2
    // after a wrong command line (its one line printed to standard error).
    std::optional<int> parse(int argc, char** argv);
    std::optional<int> parse(const std::vector<std::string>& args);

    // The same without printing: the game's option reader and the tests use it.
    enum class Outcome { Go, Help, Version, Wrong };
    Outcome read(const std::vector<std::string>& args, std::string* message);

    std::string help() const;
    std::string version() const;  // "NAME VERSION"
    const std::string& program() const { return program_; }
    // For checks made after reading: prints the wrong-command-line line and returns 2.
    int wrong(const std::string& message) const;

private:
    struct Shared;
    Parser(std::shared_ptr<Shared> shared, CLI::App* app, std::string usage);

    std::shared_ptr<Shared> shared_;
    CLI::App* app_;
    std::string program_;
    std::vector<std::unique_ptr<Parser>> commands_;
};

// The line a wrong command line prints.
std::string wrongLine(const std::string& program, const std::string& message);

} // namespace shell::cli
