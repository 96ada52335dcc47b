#pragma once

class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QWidget;

namespace quorrin {

class TLang;

// The controls of the Size tab: the size text alone.
struct TSizePageControls {
    QWidget* SizeTab = nullptr;
    QPlainTextEdit* SizeMemo = nullptr;
    QLabel* SizeTabNote = nullptr; // while a platform is chosen: its text is not used
};

// Builds the Size tab as the next page of tabs, holding the built-in size
// list, and binds its title to lang. The size text brings up the on-screen
// keyboard where there is one, and takes touch gestures.
void BuildSizePage(TSizePageControls& page, QTabWidget* tabs, TLang& lang);

} // namespace quorrin
