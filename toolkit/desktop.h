#pragma once
// The default desktop services on Qt, and the one in use. Internal to the toolkit.

#include <string>
#include <vector>

#include "toolkit/toolkit.h"

namespace tk {

// The desktop the forwarding functions call: the installed one, else the Qt one.
Desktop& currentDesktop();

// A modal message box over the active window; Win32 style value in, Win32 button id out.
int qtMessageBox(const std::string& text, const std::string& title, int style);

// A modal Qt file dialog over the active window; the chosen full path, "" when cancelled.
// `filters` are Windows-style (description, patterns) pairs, flattened.
std::string qtOpenFileDialog(const std::string& defaultName, const std::vector<std::string>& filters);
std::string qtSaveFileDialog(const std::string& defaultName, const std::vector<std::string>& filters);

// Opens an existing document with the desktop's program (xdg-open), detached.
void xdgOpenDocument(const std::string& operation, const std::string& path);

}  // namespace tk
