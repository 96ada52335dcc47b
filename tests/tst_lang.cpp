/*
 * Checks the text catalogue and the language switching built on it, from parsing catalogue text to
 * the texts shown by bound controls. A TLang takes a language name and answers lookups by key from
 * the section of that name; bound controls are given their text again at each switch. The English
 * control texts serve as keys, so a key without a line of its own is shown as itself. Tests that
 * need a TLang build their own, so no language carries over.
 */
#include "lang.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace quorrin;

class TestLang : public QObject {
    Q_OBJECT

private slots:
    void catalogueSections()
    {
        const Catalogue& catalogue = BuiltinCatalogue();
        QCOMPARE(catalogue.size(), 3);
        QCOMPARE(catalogue[0].name, QStringLiteral("en"));
        QCOMPARE(catalogue[1].name, QStringLiteral("zh_TW"));
        QCOMPARE(catalogue[2].name, QStringLiteral("zh_CN"));
        QCOMPARE(catalogue[0].lines.mid(0, 2),
                 (QList<CatalogueLine>{{"MainOpacity", "Opacity %0.1f %%"}, {"MainMargin", "Margin %0.1f %%"}}));

        // The controls' texts first, in this order, then the formats and
        // messages, which every language has.
        const QStringList controls = {"Splash", "Splash image", "Export...", "Main image", "Show",
                                      "Background image", "Stretch", "Size"};
        const auto keysOf = [&catalogue](int section) {
            QStringList keys;
            for (const CatalogueLine& line : catalogue[section].lines)
                keys << line.key;
            return keys;
        };
        // Section 0 is left out because English has no control lines. The ten keys compared are
        // the eight controls and the two formats.
        for (int s = 1; s < 3; ++s)
            QCOMPARE(keysOf(s).mid(0, controls.size() + 2), (controls + QStringList{"MainOpacity", "MainMargin"}));
        QCOMPARE(keysOf(2), keysOf(1));
        // With the eight control keys cut off, the rest must equal the English keys in content and
        // order, so a new message has to go into all three sections at the same place.
        const QStringList messages = keysOf(1).mid(controls.size());
        QCOMPARE(keysOf(0), messages);
    }

    void lookUp_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");

        QTest::newRow("zh_TW tab") << "zh_TW" << "Splash" << "啟動畫面";
        QTest::newRow("zh_TW title") << "zh_TW" << "Splash image" << "啟動畫面";
        QTest::newRow("zh_TW button") << "zh_TW" << "Export..." << "匯出...";
        QTest::newRow("zh_TW stretch") << "zh_TW" << "Stretch" << "張縮";
        QTest::newRow("zh_TW margin") << "zh_TW" << "MainMargin" << "留邊 %0.1f %%";
        QTest::newRow("zh_CN margin") << "zh_CN" << "MainMargin" << "留边 %0.1f %%";
        QTest::newRow("zh_CN show") << "zh_CN" << "Show" << "显示主图";
        QTest::newRow("zh_CN size") << "zh_CN" << "Size" << "尺寸";
        QTest::newRow("en format") << "en" << "MainOpacity" << "Opacity %0.1f %%";
        QTest::newRow("en: key is its own text") << "en" << "Splash" << "Splash";
        QTest::newRow("missing key") << "zh_TW" << "Nothing here" << "Nothing here";
        QTest::newRow("keys are case-sensitive") << "zh_TW" << "splash" << "splash";
        QTest::newRow("empty key") << "zh_TW" << "" << "";
        QTest::newRow("unknown language is English") << "zh_HK" << "MainMargin" << "Margin %0.1f %%";
        QTest::newRow("en_US is English") << "en_US" << "Show" << "Show";
    }

    void lookUp()
    {
        QFETCH(QString, lang);
        QFETCH(QString, key);
        QFETCH(QString, text);
        TLang translation;
        translation.SetLang(lang);
        // The name is kept as it was set even if no section has it: zh_HK stays zh_HK while its
        // texts come from English, not from the related zh_TW.
        QCOMPARE(translation.Lang(), lang);
        QCOMPARE(translation.LookUpText(key), text);
    }

    // Every bound control returns to its own key, even two that shared one
    // Chinese text.
    void switchReturnsControlsToTheirKeys()
    {
        QTabWidget tabs;
        tabs.addTab(new QWidget, QStringLiteral("Splash"));
        tabs.addTab(new QWidget, QStringLiteral("Size"));
        QLabel title(QStringLiteral("Splash image"));
        QPushButton button(QStringLiteral("Export..."));
        QCheckBox show(QStringLiteral("Show"));

        TLang lang;
        lang.SetLang(QStringLiteral("zh_TW"));
        lang.Bind(&tabs, QStringLiteral("Splash"), [&tabs](const QString& t) { tabs.setTabText(0, t); });
        lang.Bind(&tabs, QStringLiteral("Size"), [&tabs](const QString& t) { tabs.setTabText(1, t); });
        lang.Bind(&title, title.text(), [&title](const QString& t) { title.setText(t); });
        lang.Bind(&button, button.text(), [&button](const QString& t) { button.setText(t); });
        lang.Bind(&show, show.text(), [&show](const QString& t) { show.setText(t); });

        // No SetLang follows the bindings, so Bind itself must have applied the current language.
        QCOMPARE(tabs.tabText(0), QStringLiteral("啟動畫面"));
        QCOMPARE(title.text(), QStringLiteral("啟動畫面"));
        QCOMPARE(show.text(), QStringLiteral("顯示主圖"));

        // Going from one Chinese to the other shows that the text is looked up by the bound key:
        // the displayed 匯出... is not a key.
        lang.SetLang(QStringLiteral("zh_CN"));
        QCOMPARE(button.text(), QStringLiteral("汇出..."));
        QCOMPARE(tabs.tabText(1), QStringLiteral("尺寸"));

        lang.SetLang(QStringLiteral("en"));
        QCOMPARE(tabs.tabText(0), QStringLiteral("Splash"));
        QCOMPARE(tabs.tabText(1), QStringLiteral("Size"));
        QCOMPARE(title.text(), QStringLiteral("Splash image"));
        QCOMPARE(button.text(), QStringLiteral("Export..."));
        QCOMPARE(show.text(), QStringLiteral("Show"));
    }

    void destroyedControlsAreDropped()
    {
        TLang lang;
        int calls = 0;
        {
            QLabel label;
            lang.Bind(&label, QStringLiteral("Size"), [&calls](const QString&) { ++calls; });
        }
        lang.SetLang(QStringLiteral("zh_TW"));
        // The one call comes from Bind. A binding that outlived its label would be called again by
        // SetLang and make it 2.
        QCOMPARE(calls, 1);
    }

    void listLanguages()
    {
        TLang lang;
        QStringList list = {QStringLiteral("old")};
        ListLanguages(lang, list, false);
        QCOMPARE(list, (QStringList{"en", "zh_TW", "zh_CN"}));
        // True puts an extra "en" in front. The list is replaced here too, otherwise the three old
        // entries would make it seven.
        ListLanguages(lang, list, true);
        QCOMPARE(list, (QStringList{"en", "en", "zh_TW", "zh_CN"}));
    }

    void catalogueFileFormat()
    {
        // A line splits at its first equals sign, so A=B=C gives the key A and the text B=C. Lines
        // without one are dropped, as are lines before the first section, while an empty key or an
        // empty text is kept. Both line endings occur.
        const Catalogue catalogue = ParseCatalogue(u"# comment\r\nignored=before any section\r\n"
                                                   u"[xx]\r\nA=B=C\r\n\r\nno equals sign\r\n=empty key\r\n"
                                                   u"[yy]\nA=\n");
        QCOMPARE(catalogue.size(), 2);
        QCOMPARE(catalogue[0].name, QStringLiteral("xx"));
        QCOMPARE(catalogue[0].lines, (QList<CatalogueLine>{{"A", "B=C"}, {"", "empty key"}}));
        QCOMPARE(catalogue[1].lines, (QList<CatalogueLine>{{"A", ""}}));

        TLang lang(catalogue);
        lang.SetLang(QStringLiteral("xx"));
        QCOMPARE(lang.LookUpText(QString()), QString());
        QCOMPARE(lang.LookUpText(QStringLiteral("A")), QStringLiteral("B=C"));
        lang.SetLang(QStringLiteral("en")); // not in this catalogue: every key is its own text
        QCOMPARE(lang.LookUpText(QStringLiteral("A")), QStringLiteral("A"));
    }
};

// The macro supplies main() with the application object that widgets need.
QTEST_MAIN(TestLang)
#include "tst_lang.moc"
