#pragma once

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace quorrin {

class TLang;

// The window's menu bar: the setup file's commands, the export, help.
struct TWindowMenu {
    QMenuBar* MenuBar = nullptr;
    QMenu* FileMenu = nullptr;
    QAction* NewAction = nullptr;    // Ctrl+N: the defaults again
    QAction* OpenAction = nullptr;   // Ctrl+O
    QAction* OpenMainAction = nullptr; // the main image
    QAction* OpenBackAction = nullptr; // the background image
    QMenu* RecentMenu = nullptr;     // filled each time it opens
    QAction* SaveAction = nullptr;   // Ctrl+S
    QAction* SaveAsAction = nullptr; // Ctrl+Shift+S
    QAction* ExportAction = nullptr; // Ctrl+E
    QAction* ExportProjectAction = nullptr; // into an app project, wired in
    QAction* CheckProjectAction = nullptr;  // whether a project is current
    QAction* RemoveProjectAction = nullptr; // Quorrin's work taken out of a project
    QAction* QuitAction = nullptr;   // Ctrl+Q
    QMenu* HelpMenu = nullptr;
    QAction* HelpAction = nullptr;   // F1
    QAction* AboutAction = nullptr;
};

// Builds the menu bar of window, its texts bound to lang.
void BuildWindowMenu(TWindowMenu& menu, QWidget* window, TLang& lang);

} // namespace quorrin
