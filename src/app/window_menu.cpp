/*
 * Builds the menu bar in one pass: it creates the menus and actions with empty texts and lets lang
 * supply each text through a callback. Entries appear in the order of the calls, so moving a line
 * moves its entry. The pointers are left in the TWindowMenu passed in, and no action is connected
 * to any behaviour here.
 */
#include "window_menu.h"

#include "lang.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace quorrin {

void BuildWindowMenu(TWindowMenu& menu, QWidget* window, TLang& lang)
{
    menu.MenuBar = new QMenuBar(window);
    const auto action = [&lang, window](QMenu* parent, const char* key, QKeySequence keys) {
        auto* item = parent->addAction(QString());
        item->setShortcut(keys);
        // The shortcut works while the menu bar is hidden or native, too.
        item->setShortcutContext(Qt::WindowShortcut);
        window->addAction(item);
        // The callback may be called after this function has returned, so it holds a copy of the
        // item pointer and no reference to a local.
        lang.Bind(item, QString::fromUtf8(key), [item](const QString& text) { item->setText(text); });
        return item;
    };
    const auto bindTitle = [&lang](QMenu* item, const char* key) {
        lang.Bind(item, QString::fromUtf8(key), [item](const QString& text) { item->setTitle(text); });
    };
    menu.FileMenu = menu.MenuBar->addMenu(QString());
    bindTitle(menu.FileMenu, "&File");
    // New and Open use Qt's standard keys, which follow the platform; the other shortcuts are
    // spelled out, and an empty QKeySequence leaves an action without one.
    menu.NewAction = action(menu.FileMenu, "&New", QKeySequence::New);
    menu.OpenAction = action(menu.FileMenu, "&Open setup...", QKeySequence::Open);
    menu.RecentMenu = menu.FileMenu->addMenu(QString());
    bindTitle(menu.RecentMenu, "Open &recent");
    menu.SaveAction = action(menu.FileMenu, "&Save setup", QKeySequence(Qt::CTRL | Qt::Key_S));
    menu.SaveAsAction = action(menu.FileMenu, "Save setup &as...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    menu.FileMenu->addSeparator();
    menu.OpenMainAction = action(menu.FileMenu, "Open &main image...", QKeySequence());
    menu.OpenBackAction = action(menu.FileMenu, "Open &background image...", QKeySequence());
    menu.FileMenu->addSeparator();
    menu.ExportAction = action(menu.FileMenu, "&Export...", QKeySequence(Qt::CTRL | Qt::Key_E));
    menu.ExportProjectAction = action(menu.FileMenu, "Export into &project...", QKeySequence());
    menu.CheckProjectAction = action(menu.FileMenu, "&Check project...", QKeySequence());
    menu.RemoveProjectAction = action(menu.FileMenu, "Remo&ve from project...", QKeySequence());
    menu.FileMenu->addSeparator();
    menu.QuitAction = action(menu.FileMenu, "&Quit", QKeySequence(Qt::CTRL | Qt::Key_Q));
    // On macOS Qt moves an item with this role to the application menu. Without a role Qt would
    // guess one from the text, which depends on lang.
    menu.QuitAction->setMenuRole(QAction::QuitRole);
    menu.HelpMenu = menu.MenuBar->addMenu(QString());
    bindTitle(menu.HelpMenu, "&Help");
    menu.HelpAction = action(menu.HelpMenu, "&Help", QKeySequence(Qt::Key_F1));
    menu.AboutAction = action(menu.HelpMenu, "&About Quorrin", QKeySequence());
    menu.AboutAction->setMenuRole(QAction::AboutRole);
}

} // namespace quorrin
