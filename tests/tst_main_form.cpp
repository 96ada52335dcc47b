/*
 * Drives the program's main window through its widgets and checks the labels, lists and pictures
 * that result. Each test builds its own Window, whose arrow operator reaches the form and whose
 * dialogs member collects errors and messages and supplies chosen folders. The path most often
 * followed runs from the text in SizeMemo, taken up on the return to the splash tab, to the
 * entries of SizeListView, whose selected row decides what SplashImageViewer shows. Checks follow
 * an action directly where the window must react within the call, and after processEvents() where
 * layouts must settle first.
 */
#include "image_viewer.h"
#include "keyboard_services.h"
#include "main_form.h"
#include "widgets.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTest>

using namespace quorrin;
using namespace quorrin::testing;

// Qt Test runs the private slots as tests in order of declaration and takes a slot named with the
// suffix _data as the table for its namesake. A failing QCOMPARE or QVERIFY returns from the slot,
// so later lines may rely on what earlier ones established.
class TestMainForm : public QObject {
    Q_OBJECT

private slots:
    // Pins the state before any user action. Other tests build on these figures: 37 targets, the
    // first one selected, margin 20 and opacity 100.
    void startUp()
    {
        Window w;
        QVERIFY(w->windowTitle().startsWith(QStringLiteral("Quorrin")));
        QCOMPARE(w->SizeListView->count(), 37);
        QCOMPARE(w->SizeListView->currentRow(), 0);
        QCOMPARE(w->SizeListView->selectedItems().size(), 1);
        QCOMPARE(w->SizeListView->item(0)->text(), QStringLiteral("426 x 320 (9-patch)"));
        QCOMPARE(w->SizeListView->item(36)->text(), QStringLiteral("2732 x 2048"));
        QCOMPARE(w->MainMarginLabel->text(), QStringLiteral("Margin 20.0 %"));
        QCOMPARE(w->MainOpacityLabel->text(), QStringLiteral("Opacity 100.0 %"));
        QCOMPARE(w->MainMarginTrackBar->Value(), 20.0);
        // Value() speaks in percent, while maximum() counts the slider's whole steps, so the upper
        // limit of 99 percent has to be multiplied by the steps per unit.
        QCOMPARE(w->MainMarginTrackBar->maximum(), 99 * TTrackBar::kStepsPerUnit);
        QCOMPARE(w->MainOpacityTrackBar->Value(), 100.0);
        QCOMPARE(w->LangCB->count(), 3);
        QCOMPARE(w->LangCB->currentText(), QStringLiteral("en"));
        QCOMPARE(w->ExportProgressBar->value(), 0);

        // The preview is the first target, nine-patch ring included.
        const QImage preview = w->SplashImageViewer->Bitmap();
        QCOMPARE(preview.size(), QSize(426, 320));
        // The ring's corner stays fully transparent and its neighbour is opaque black, which is
        // alpha 0xFF with no colour. Comparing whole QRgb values therefore checks alpha as well as
        // colour.
        QCOMPARE(preview.pixel(0, 0), QRgb(0));
        QCOMPARE(preview.pixel(1, 0), QRgb(0xFF000000));
        QVERIFY(w.dialogs->errors.isEmpty());
    }

    // LangCB holds en, zh_TW and zh_CN at indexes 0, 1 and 2. The locale en_US equals none of
    // them, so nothing is selected (-1) while the texts are still the English ones.
    void startLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("splashTab");
        QTest::addColumn<QString>("margin");
        QTest::newRow("zh_TW") << "zh_TW" << 1 << "啟動畫面" << "留邊 20.0 %";
        QTest::newRow("zh_CN") << "zh_CN" << 2 << "启动画面" << "留边 20.0 %";
        QTest::newRow("en_US") << "en_US" << -1 << "Splash" << "Margin 20.0 %";
    }

    void startLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(int, selected);
        QFETCH(QString, splashTab);
        QFETCH(QString, margin);
        Window w(locale);
        // Lang() keeps the locale just as it was given, even for en_US, which has no entry of its
        // own in the box.
        QCOMPARE(w->Lang1.Lang(), locale);
        QCOMPARE(w->LangCB->currentIndex(), selected);
        QCOMPARE(w->MainTabControl->tabText(0), splashTab);
        QCOMPARE(w->MainMarginLabel->text(), margin);
    }

    // Showing the window again selects the language without applying it anew
    // or rendering.
    void showSelectsWithoutSwitching()
    {
        Window w(QStringLiteral("zh_TW"));
        // A QImage's cacheKey() is shared by its copies and changes with new contents, so an equal
        // key afterwards shows that the very same picture is still in place, not an identical one
        // rendered again.
        const qint64 preview = w->SplashImageViewer->Bitmap().cacheKey();
        w->hide();
        w->show();
        QCOMPARE(w->LangCB->currentIndex(), 1);
        QCOMPARE(w->SplashImageViewer->Bitmap().cacheKey(), preview);
        QCOMPARE(w->Lang1.Lang(), QStringLiteral("zh_TW"));
    }

    void languageSwitch()
    {
        Window w(QStringLiteral("zh_TW"));
        QCOMPARE(w->Label3->text(), QStringLiteral("啟動畫面"));
        QCOMPARE(w->ExportButton->text(), QStringLiteral("匯出..."));

        // Changing the index has to update everything before the call returns, as no events are
        // processed before the checks. The margin and opacity labels join a translated word to a
        // number, so they have to be composed anew with the current slider values.
        w->LangCB->setCurrentIndex(2);
        QCOMPARE(w->Lang1.Lang(), QStringLiteral("zh_CN"));
        QCOMPARE(w->MainMarginLabel->text(), QStringLiteral("留边 20.0 %"));
        QCOMPARE(w->MainOpacityLabel->text(), QStringLiteral("透明度 100.0 %"));
        QCOMPARE(w->MainTabControl->tabText(1), QStringLiteral("尺寸"));

        // Going back to English shows that the first captions can be recovered after two Chinese
        // sets have replaced them.
        w->LangCB->setCurrentIndex(0);
        QCOMPARE(w->MainTabControl->tabText(0), QStringLiteral("Splash"));
        QCOMPARE(w->MainTabControl->tabText(1), QStringLiteral("Size"));
        QCOMPARE(w->Label3->text(), QStringLiteral("Splash image"));
        QCOMPARE(w->Label1->text(), QStringLiteral("Main image"));
        QCOMPARE(w->Label2->text(), QStringLiteral("Background image"));
        QCOMPARE(w->ExportButton->text(), QStringLiteral("Export..."));
        QCOMPARE(w->UseMainImageChk->text(), QStringLiteral("Show"));
        QCOMPARE(w->StretchBackImageChk->text(), QStringLiteral("Stretch"));
        QCOMPARE(w->MainMarginLabel->text(), QStringLiteral("Margin 20.0 %"));
    }

    void sliderRefreshes()
    {
        Window w;
        // The label rounds to one decimal: 33.33 is shown as 33.3.
        w->MainOpacityTrackBar->SetValue(33.33);
        QCOMPARE(w->MainOpacityLabel->text(), QStringLiteral("Opacity 33.3 %"));
        w->MainMarginTrackBar->SetValue(0);
        QCOMPARE(w->MainMarginLabel->text(), QStringLiteral("Margin 0.0 %"));
        // Margin 0 on 426 x 320: the logo fills the height.
        QCOMPARE(w->MainImageRect().Top, 0.f);
        QCOMPARE(w->MainImageRect().Bottom, 320.f);
    }

    // Opening the size tab leaves the selected row alone; coming back rebuilds the list from the
    // text and selects the first row, so row 5 becomes row 0 even though the text did not change.
    void sizeTabRoundTrip()
    {
        Window w;
        w->SizeListView->setCurrentRow(5);
        QCOMPARE(w->SplashImageViewer->Bitmap().size(), QSize(426, 320));

        w->MainTabControl->setCurrentWidget(w->SizeTab);
        QCOMPARE(w->SizeListView->currentRow(), 5);

        w->MainTabControl->setCurrentWidget(w->SplashTab);
        QCOMPARE(w->SizeListView->count(), 37);
        QCOMPARE(w->SizeListView->currentRow(), 0);

        // Of these three lines two become entries. The "9-patch:" prefix turns into the suffix
        // "(9-patch)", the last line is passed over, and the preview moves to the new first
        // target, 100 x 50.
        w->SizeMemo->setPlainText(QStringLiteral("100 x 50\n9-patch: 30 x 20\nnot a target"));
        ReturnToSplashTab(w.form.get());
        QCOMPARE(w->SizeListView->count(), 2);
        QCOMPARE(w->SizeListView->item(1)->text(), QStringLiteral("30 x 20 (9-patch)"));
        QCOMPARE(w->SplashImageViewer->Bitmap().size(), QSize(100, 50));
    }

    // A line shaped like a size but with a word for a number is an error, unlike a line that holds
    // no size at all. The error drops the whole conversion, including the good 100 x 50 before it.
    void conversionErrorLeavesTheListAlone()
    {
        Window w;
        w->SizeListView->setCurrentRow(8);
        w->SizeMemo->setPlainText(QStringLiteral("100 x 50\nabc x 5"));
        ReturnToSplashTab(w.form.get());
        QCOMPARE(w.dialogs->errors,
                 QStringList{QStringLiteral("'abc' is not a valid integer value for Integer type")});
        // The visible entries and the targets behind them are checked apart: if just one of them
        // were replaced, a row could name one size and render another.
        QCOMPARE(w->SizeListView->count(), 37);
        QCOMPARE(w->Targets().size(), 37);

        // The window carries on: any item still renders its own target.
        w->SizeListView->setCurrentRow(36);
        QCOMPARE(w->SplashImageViewer->Bitmap().size(), QSize(2732, 2048));
    }

    void textWithoutTargetsEmptiesTheList()
    {
        Window w;
        // The preview must exist beforehand, or finding it null at the end would prove nothing.
        // The progress text is planted for the same purpose, as if an export had been cancelled.
        QVERIFY(!w->SplashImageViewer->Bitmap().isNull());
        w->ExportProgressBar->setFormat(QStringLiteral("Cancelled: 3 files written"));
        w->ExportProgressBar->setTextVisible(true);
        w->SizeMemo->setPlainText(QStringLiteral("nothing\n\n"));
        ReturnToSplashTab(w.form.get());
        QCOMPARE(w->SizeListView->count(), 0);
        QCOMPARE(w->Targets().size(), 0);
        // Nothing to preview: no old picture, no old export's words.
        QVERIFY(w->SplashImageViewer->Bitmap().isNull());
        // Either way of removing the words counts: an empty text, or a bar that no longer shows
        // its text.
        QVERIFY(w->ExportProgressBar->text().isEmpty() || !w->ExportProgressBar->isTextVisible());
        QVERIFY(w.dialogs->errors.isEmpty());
    }

    // Lines that hold no target are named above the list, in the window's
    // language, until the text has none.
    void passedOverLinesAreNamed()
    {
        Window w(QStringLiteral("zh_TW"));
        w->SizeMemo->setPlainText(QStringLiteral("640 x 960\n1242 × 2688\n\n# phones\n"));
        ReturnToSplashTab(w.form.get());
        // isVisible() is true only if all ancestors are shown as well, so this check needs the
        // window on screen, not just a label that was not hidden.
        QVERIFY(w->SizeNoteLabel->isVisible());
        QCOMPARE(w->SizeNoteLabel->text(), QStringLiteral("尺寸頁中略過的行：2, 4"));
        QVERIFY(w->SizeNoteLabel->toolTip().contains(QStringLiteral("1242 x 2688")));
        // The note must be translated again while it is up, keeping its line numbers, without
        // another visit to the size tab.
        w->LangCB->setCurrentIndex(w->LangCB->findText(QStringLiteral("en")));
        QCOMPARE(w->SizeNoteLabel->text(), QStringLiteral("Lines of the Size tab passed over: 2, 4"));
        w->SizeMemo->setPlainText(QStringLiteral("640 x 960\n"));
        ReturnToSplashTab(w.form.get());
        QVERIFY(!w->SizeNoteLabel->isVisible());
    }

    // The Smooth box re-renders the preview with the smoothly scaled background.
    void smoothBackgroundRerenders()
    {
        Window w;
        w->SizeListView->setCurrentRow(36); // 2732 x 2048: the background enlarged
        const QImage nearest = w->SplashImageViewer->Bitmap();
        QVERIFY(!w->SmoothBackImageChk->isChecked());
        w->SmoothBackImageChk->setChecked(true);
        const QImage smooth = w->SplashImageViewer->Bitmap();
        // Images of different sizes also compare as unequal, so the sizes are settled first; the
        // inequality below then speaks of the pixels.
        QCOMPARE(smooth.size(), nearest.size());
        QVERIFY(smooth != nearest);
    }

    // Shortcuts: F1 shows the help, Ctrl+E exports; the controls explain
    // themselves in the window's language.
    void shortcutsAndTooltips()
    {
        // Declared before the window, so that it is destroyed after it and the folder outlasts the
        // form that exports into it.
        QTemporaryDir dir;
        Window w(QStringLiteral("zh_TW"));
        w->activateWindow();
        // Qt delivers window shortcuts to the active window only, so the key presses have to wait
        // for activation.
        QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
        QTest::keyClick(w.form.get(), Qt::Key_F1);
        QCOMPARE(w.dialogs->messages.size(), 1);
        QVERIFY(w.dialogs->messages.first().startsWith(QStringLiteral("<b>Quorrin</b> 一次")));
        // The answer to the folder question must be in place before Ctrl+E, since the export runs
        // within the key press. One file per target gives the 37 counted next.
        w.dialogs->folders = {dir.path()};
        QTest::keyClick(w.form.get(), Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 37);
        // The list's element type is spelled out because the pointers belong to different widget
        // classes. All controls share one check, so the failure text carries the object name to
        // tell which one broke it.
        for (QWidget* control : std::initializer_list<QWidget*>{w->ExportButton, w->UseMainImageChk, w->StretchBackImageChk,
                                                                w->SmoothBackImageChk, w->MainMarginTrackBar,
                                                                w->MainOpacityTrackBar, w->MainImageViewer,
                                                                w->BackImageViewer, w->SplashImageViewer, w->FormatCB})
            QVERIFY2(!control->toolTip().isEmpty() && !control->toolTip().contains(QStringLiteral("Hint")),
                     qPrintable(control->objectName() + control->toolTip()));
        QVERIFY(w->ExportButton->toolTip().contains(QStringLiteral("Ctrl+E")));
    }

    // Width 20000 passes as text and gets its entry; the refusal comes only when that entry is
    // selected and has to be rendered. The preview then keeps the last good picture, 640 x 480.
    void tooBigTargetIsReported()
    {
        Window w;
        w->SizeMemo->setPlainText(QStringLiteral("640 x 480\n20000 x 10"));
        ReturnToSplashTab(w.form.get());
        QCOMPARE(w->SplashImageViewer->Bitmap().size(), QSize(640, 480));
        w->SizeListView->setCurrentRow(1);
        QCOMPARE(w.dialogs->errors, QStringList{QStringLiteral("Bitmap size too big.")});
        QCOMPARE(w->SplashImageViewer->Bitmap().size(), QSize(640, 480));
    }

    void hidingTheMainImage()
    {
        Window w;
        w->SizeListView->setCurrentRow(7); // 640 x 480
        // The middle of the 640 x 480 target is compared with one background pixel: the two differ
        // while the main image covers that spot and are equal once it is hidden.
        QVERIFY(w->SplashImageViewer->Bitmap().pixel(320, 240) != w->BackImageViewer->Bitmap().pixel(225, 150));
        w->UseMainImageChk->setChecked(false);
        QVERIFY(!w->MainImageLayout1->isEnabled());
        QVERIFY(!w->MainMarginTrackBar->isEnabled());
        QVERIFY(!w->MainImageViewer->isEnabled());
        // The box itself must stay enabled, or the main image could not be brought back.
        QVERIFY(w->UseMainImageChk->isEnabled());
        QCOMPARE(w->SplashImageViewer->Bitmap().pixel(320, 240), w->BackImageViewer->Bitmap().pixel(225, 150));
        w->UseMainImageChk->setChecked(true);
        QVERIFY(w->MainImageLayout1->isEnabled());
    }

    // Under a dark theme the pale title bars keep dark, legible titles, and
    // the window's own texts follow the theme.
    void darkPaletteStaysLegible()
    {
        // The palette belongs to the whole application, not to one window, so the old one is kept
        // for putting back after the dark window is gone.
        const QPalette original = QApplication::palette();
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(0x24, 0x24, 0x24));
        dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
        dark.setColor(QPalette::Base, QColor(0x1C, 0x1C, 0x1C));
        dark.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
        dark.setColor(QPalette::Button, QColor(0x30, 0x30, 0x30));
        dark.setColor(QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEE));
        QApplication::setPalette(dark);
        {
            Window w;
            // The weights add up to 1, so black gives 0 and white 1. Black on white thus has a
            // contrast of 1.05 / 0.05 = 21, and equal colours have 1; taking the larger value
            // first makes the order of the arguments irrelevant.
            const auto luminance = [](QColor c) { return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF(); };
            const auto contrast = [&](QColor a, QColor b) {
                const double la = luminance(a), lb = luminance(b);
                return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
            };
            for (QWidget* bar : {static_cast<QWidget*>(w->Rectangle1), static_cast<QWidget*>(w->Rectangle2),
                                 static_cast<QWidget*>(w->Rectangle3)}) {
                // The grabbed picture holds what the bar really paints, whatever its palette says.
                // The pixel 8 from the left at half height is taken as the bare fill.
                const QImage shot = bar->grab().toImage();
                const QColor fill = shot.pixelColor(8, shot.height() / 2);
                // The darkest pixel of the title is its text.
                QColor text = fill;
                // The search starts from the fill, so if nothing darker is painted the contrast
                // stays 1 and the check below fails. A light title taken over from the theme is
                // caught that way too.
                for (int y = 0; y < shot.height(); ++y)
                    for (int x = 0; x < shot.width(); ++x)
                        if (luminance(shot.pixelColor(x, y)) < luminance(text))
                            text = shot.pixelColor(x, y);
                QVERIFY2(contrast(fill, text) >= 4.5, qPrintable(bar->objectName() + fill.name() + text.name()));
            }
            // Texts on the window itself take the theme's light text.
            QCOMPARE(w->UseMainImageChk->palette().color(QPalette::WindowText), QColor(0xEE, 0xEE, 0xEE));
            QCOMPARE(w->MainMarginLabel->palette().color(QPalette::WindowText), QColor(0xEE, 0xEE, 0xEE));
        }
        QApplication::setPalette(original);
    }

    // At its smallest the window still has room for every control.
    void smallestWindowIsUsable()
    {
        Window w;
        // The request is smaller than the window allows, so it ends at the minimum size. Layouts
        // apply their new geometry through events, which must run before anything is measured.
        w->resize(420, 320);
        QApplication::processEvents();
        QVERIFY(w->width() >= 640 && w->height() >= 440);
        QVERIFY(!w->ExportButton->geometry().intersects(w->LangCB->geometry()));
        QVERIFY(w->SplashImageViewer->width() >= 150);
        QVERIFY(w->SplashImageViewer->height() >= 100);
        QVERIFY(w->MainImageViewer->height() >= 50);
        QVERIFY(w->BackImageViewer->height() >= 50);
        QVERIFY(w->MainMarginTrackBar->width() >= 60);
        // The widest target fits its list entry.
        const int text = w->SizeListView->fontMetrics().horizontalAdvance(QStringLiteral("960 x 720 (9-patch)"));
        // The text is measured in the list's own font, and the viewport leaves out frame and
        // scroll bar, so the comparison holds for whatever font is in use.
        QVERIFY(w->SizeListView->viewport()->width() >= text);
    }

    // Qt's own texts follow the interface language, and switch with it.
    void qtTextsFollowTheLanguage()
    {
        if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_zh_TW.qm")))
            QSKIP("Qt's translations are not installed");
        Window w(QStringLiteral("zh_TW"));
        // A function rather than a stored string: translate() looks through the translators
        // installed at the time of the call, so each use shows the present language.
        const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
        QVERIFY(cancel() != QStringLiteral("Cancel"));
        const QString traditional = cancel();
        w->LangCB->setCurrentIndex(2); // zh_CN
        QVERIFY(cancel() != QStringLiteral("Cancel"));
        // The two Chinese translations may write "Cancel" alike, so an equal text is accepted as
        // long as another of Qt's texts is translated.
        QVERIFY(cancel() != traditional || QCoreApplication::translate("QFileDialog", "Open") != QStringLiteral("Open"));
        w->LangCB->setCurrentIndex(0); // en
        QCOMPARE(cancel(), QStringLiteral("Cancel"));
    }

    void hasTheProgramsIcon()
    {
        Window w;
        QVERIFY(!w->windowIcon().isNull());
        QVERIFY(w->windowIcon().availableSizes().contains(QSize(256, 256)));
    }

    // The on-screen keyboard's reports reach the window before the report returns.
    void keyboardReports()
    {
        Window w;
        QVERIFY(!w->KeyboardVisible());
        keyboard::PlatformServices::Instance().Messages().Send({true, {0, 400, 800, 600}});
        QVERIFY(w->KeyboardVisible());
        keyboard::PlatformServices::Instance().Messages().Send({false, {}});
        QVERIFY(!w->KeyboardVisible());
    }

    void halfSplit_data()
    {
        QTest::addColumn<int>("formHeight");
        QTest::newRow("designed") << 691;
        QTest::newRow("taller") << 800;
        QTest::newRow("odd") << 700;
    }

    // The background pane gets half the column, rounded down: 601 pixels would give it 300. The
    // column's height is read once, because the later drags change only widths and the split
    // inside it.
    void halfSplit()
    {
        QFETCH(int, formHeight);
        Window w;
        w->resize(953, formHeight);
        QApplication::processEvents();
        const int height = w->SplashImageLayout->height();
        QCOMPARE(w->BackImageLayout->height(), height / 2);

        // A splitter drag is undone by the next width change of the column.
        w->Splitter2->setSizes({100, w->Splitter2->height() - 110});
        // Moving the other splitter changes the column's width, which is what makes the window
        // restore the half split just disturbed.
        w->Splitter1->setSizes({250, 693});
        QApplication::processEvents();
        QCOMPARE(w->BackImageLayout->height(), height / 2);
    }
};

int main(int argc, char** argv)
{
    // Must come before QApplication, as Qt reads the locale from the environment. LC_ALL overrides
    // the other locale variables, so the machine's own settings do not reach the tests.
    qputenv("LC_ALL", "en_US.UTF-8");
    QApplication app(argc, argv);
    TestMainForm test;
    // qExec() returns the number of failed tests, so the process ends with 0 only if none failed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_main_form.moc"
