#pragma once
// A desktop for tests: records every dialog and shell call and answers from a plan.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/toolkit.h"

namespace tk {

class ScriptedDesktop : public Desktop {
  public:
    enum class Kind { MessageBox, OpenFile, SaveFile, Shell };

    struct Call {
        Kind kind;
        std::string text;   // message text
        std::string title;  // message title
        int style = 0;      // message style, or shell show command
        int owner = 0;
        std::string defaultName;
        std::vector<std::string> filters;
        std::string operation;  // shell verb
        std::string path;       // shell document
    };

    // Planned answers, consumed in order. `during` runs while the dialog is "open", before it
    // answers (to look at the program's state or act as the user would meanwhile).
    void answerBox(int button, std::function<void()> during = {});
    void answerFile(std::string path, std::function<void()> during = {});

    std::vector<Call> calls;
    // Dialogs that found no planned answer of their kind (they answered Cancel or "").
    int unexpected = 0;
    bool allAnswersUsed() const { return plan_.empty(); }

    int messageBox(const std::string& text, const std::string& title, int style) override;
    std::string openFileName(int owner, const std::string& defaultName,
                             const std::vector<std::string>& filters) override;
    std::string saveFileName(int owner, const std::string& defaultName,
                             const std::vector<std::string>& filters) override;
    void openDocument(const std::string& operation, const std::string& path, int showCommand) override;

  private:
    struct Answer {
        bool isFile;
        int button;
        std::string path;
        std::function<void()> during;
    };
    bool take(bool isFile, Answer& out);
    std::string fileDialog(Kind kind, int owner, const std::string& defaultName,
                           const std::vector<std::string>& filters);
    std::deque<Answer> plan_;
};

}  // namespace tk
