#pragma once
// Scripted input for end-to-end runs: timed lines of clicks, drags, keys and
// wheel turns fed through the window's own event path, screenshots, checks of
// what the running screen shows, and quitting.
//
//   at 1.5 click 640 380        design coordinates (y up), seconds of run time
//   drag 100 100 400 100        a line without "at" runs at the previous time
//   key F | wheel +1 | screenshot FILE | quit
//   expect visible PATH | expect text PATH VALUE | expect currency K VALUE
//   expect unit NAME damage|radius|crit|critvalue NUMBER   the first unit of
//                               that name on the board (a tower is named after
//                               its place), as it fights
//   expect still PATH | expect moved PATH   against where the same PATH stood
//                               at its previous still/moved check (the first
//                               "still" only notes the place)
//
// PATH starts at the running scene's main layer ("/" at the scene). Input of a
// line is read in the next frame, so a check after it sees its effect.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace shell {

struct ScriptLine {
    enum class Kind { Click, Drag, Key, Wheel, Screenshot, ExpectVisible, ExpectText, ExpectCurrency, ExpectUnit, ExpectStill, ExpectMoved, Quit };
    int number = 0;  // in the file, from 1
    double time = 0;
    Kind kind = Kind::Quit;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // points; the wheel's amount is x0
    int key = 0;                           // an SDL key code
    int currency = 0;
    std::string text;  // file, path or key name
    std::string value;
};

struct ParsedScript {
    std::vector<ScriptLine> lines;
    // Empty when every line was read; else what was wrong and where.
    std::string error;
    int errorLine = 0;
};

ParsedScript parseInputScript(const std::string& text);

class InputScript {
public:
    // Reads the file; on failure `error()` says why (a missing file or a line that cannot be read).
    explicit InputScript(const std::string& path);

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const std::vector<ScriptLine>& lines() const { return lines_; }

    // Once a frame, before the window's events are read: runs the lines that are due.
    void onFrame(double elapsed);
    bool isDone() const { return next_ >= lines_.size(); }

private:
    bool run(const ScriptLine& line);
    void fail(const ScriptLine& line, const std::string& what);
    void pushMouse(bool down, float x, float y);
    void pushMotion(float x, float y, bool held);
    bool toPixels(float x, float y, int& px, int& py) const;

    std::string path_;
    std::string error_;
    std::vector<ScriptLine> lines_;
    size_t next_ = 0;
    // Screen point of each PATH at its last still/moved check.
    std::map<std::string, std::pair<float, float>> places_;
};

} // namespace shell
