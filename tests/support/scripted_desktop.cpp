/*
 * Fakes the toolkit's desktop for tests. Every message box, file dialog and shell call is appended
 * to `calls` with its arguments. Dialogs are answered from a queue that answerBox and answerFile
 * fill in order. take hands out the front answer only if its kind matches the dialog, and runs
 * that answer's `during` callback before the dialog returns. Shell calls are only recorded and
 * consume no answers.
 */
#include "tests/support/scripted_desktop.h"

#include <utility>

namespace tk {

void ScriptedDesktop::answerBox(int button, std::function<void()> during) {
    plan_.push_back({false, button, {}, std::move(during)});
}

void ScriptedDesktop::answerFile(std::string path, std::function<void()> during) {
    plan_.push_back({true, 0, std::move(path), std::move(during)});
}

// The next planned answer if it is of the wanted kind; a dialog of the other kind than
// planned is a test's mistake, counted and answered with Cancel / "" without consuming.
bool ScriptedDesktop::take(bool isFile, Answer& out) {
    // On a mismatch the plan is left untouched, so later dialogs of the planned kind still get
    // their answers.
    if (plan_.empty() || plan_.front().isFile != isFile) {
        ++unexpected;
        return false;
    }
    out = std::move(plan_.front());
    // The answer is popped before `during` runs. A dialog opened inside `during` therefore takes
    // the next planned answer, not this one.
    plan_.pop_front();
    if (out.during) out.during();
    return true;
}

int ScriptedDesktop::messageBox(const std::string& text, const std::string& title, int style) {
    // The call is recorded before the answer is taken, so it appears in `calls` even when no
    // answer was planned.
    Call call{};
    call.kind = Kind::MessageBox;
    call.text = text;
    call.title = title;
    call.style = style;
    calls.push_back(std::move(call));
    Answer answer;
    return take(false, answer) ? answer.button : IDCANCEL;
}

std::string ScriptedDesktop::fileDialog(Kind kind, int owner, const std::string& defaultName,
                                        const std::vector<std::string>& filters) {
    Call call{};
    call.kind = kind;
    call.owner = owner;
    call.defaultName = defaultName;
    call.filters = filters;
    calls.push_back(std::move(call));
    Answer answer;
    // Both open and save dialogs come through here and share one answer queue. An unplanned file
    // dialog returns an empty path.
    return take(true, answer) ? answer.path : std::string();
}

std::string ScriptedDesktop::openFileName(int owner, const std::string& defaultName,
                                          const std::vector<std::string>& filters) {
    return fileDialog(Kind::OpenFile, owner, defaultName, filters);
}

std::string ScriptedDesktop::saveFileName(int owner, const std::string& defaultName,
                                          const std::vector<std::string>& filters) {
    return fileDialog(Kind::SaveFile, owner, defaultName, filters);
}

void ScriptedDesktop::openDocument(const std::string& operation, const std::string& path, int showCommand) {
    Call call{};
    call.kind = Kind::Shell;
    call.operation = operation;
    call.path = path;
    // Here the style field holds the show command.
    call.style = showCommand;
    calls.push_back(std::move(call));
}

}  // namespace tk
