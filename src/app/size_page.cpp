#include "size_page.h"

#include "dock_layout.h"
#include "keyboard_services.h"
#include "lang.h"
#include "target_list.h"
#include "touch_text_gestures.h"

#include <QPlainTextEdit>
#include <QLabel>
#include <QTabWidget>

namespace quorrin {

void BuildSizePage(TSizePageControls& page, QTabWidget* tabs, TLang& lang)
{
    page.SizeTab = new QWidget;
    tabs->addTab(page.SizeTab, QString());
    page.SizeMemo = new QPlainTextEdit(page.SizeTab);
    page.SizeMemo->setPlainText(DefaultSizeLines().join(u'\n'));
    page.SizeTabNote = new QLabel(page.SizeTab);
    page.SizeTabNote->setWordWrap(true);
    page.SizeTabNote->setContentsMargins(5, 3, 5, 3);
    page.SizeTabNote->hide();
    auto* layout = new DockLayout(page.SizeTab);
    layout->addDocked(page.SizeTabNote, DockLayout::Align::Top, 44);
    layout->addDocked(page.SizeMemo, DockLayout::Align::Client);

    QWidget* tab = page.SizeTab;
    lang.Bind(tab, QStringLiteral("Size"), [tabs, tab](const QString& text) { tabs->setTabText(tabs->indexOf(tab), text); });

    new keyboard::KeyboardDriver(page.SizeMemo);
    // On a touch screen a finger pans the size text, a long tap opens its
    // menu and a double tap selects a number.
    new TouchTextGestures(page.SizeMemo);
}

} // namespace quorrin
