/*
 * Tests the translations: the catalogue parser, the texts of the built-in catalogue, and TLang,
 * which looks texts up and keeps bound controls up to date. A catalogue is a list of sections, one
 * per language, each with a name and its lines of key and text. A key without a text stands for
 * itself, and for that reason English can leave out the controls' keys while the other languages
 * need them. One test reads the program's own sources to find the keys in use, so a new text
 * without its translations fails here.
 */
#include "lang.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace quorrin;

class TestLang : public QObject {
    Q_OBJECT

private slots:
    // The order of sections and lines is part of what is checked, not just their content. English
    // opens directly with the formats, as the controls' keys are already their English texts.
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
        // The other sections open with the 8 controls, and then the two formats that open English.
        for (int s = 1; s < 3; ++s)
            QCOMPARE(keysOf(s).mid(0, controls.size() + 2), (controls + QStringList{"MainOpacity", "MainMargin"}));
        QCOMPARE(keysOf(2), keysOf(1));
        // English's messages, then the texts whose key is their English.
        const QStringList messages = keysOf(1).mid(controls.size());
        // From the ninth key on, the English keys follow in English order; keys beyond those may
        // come after them.
        QCOMPARE(messages.mid(0, keysOf(0).size()), keysOf(0));
    }

    // Every text the window and the command line look up is in every
    // language, with the same placeholders as its English: the window's
    // keys as its calls name them, and every Words() text of the engine,
    // the setup and the project wiring.
    void everyTextInEveryLanguage()
    {
        const Catalogue& catalogue = BuiltinCatalogue();
        QMap<QString, QString> english; // key: text
        for (const CatalogueLine& line : catalogue[0].lines)
            english.insert(line.key, line.text);
        const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
        // Drops each backslash and keeps the character behind it, so an escaped quote in the
        // source becomes a plain quote, as in the catalogue.
        const auto unescape = [](QString text) {
            static const QRegularExpression escape(QStringLiteral("\\\\(.)"));
            return text.replace(escape, QStringLiteral("\\1"));
        };
        // The literals of a call's arguments, adjacent ones joined.
        const auto arguments = [&](const QString& source, qsizetype open) {
            // Starts on the opening bracket and counts brackets until that one is closed. Brackets
            // inside a string do not count, and an escaped character is stepped over so that \"
            // does not end the string. For Words("a (b) " "c") the result is ("a (b) " "c", whose
            // two literals the caller joins to the key: a (b) c. If no closing bracket is found,
            // the rest of the source is returned.
            qsizetype depth = 0, i = open;
            bool inString = false;
            for (; i < source.size(); ++i) {
                const QChar c = source[i];
                if (inString) {
                    if (c == u'\\')
                        ++i;
                    else if (c == u'"')
                        inString = false;
                } else if (c == u'"') {
                    inString = true;
                } else if (c == u'(') {
                    ++depth;
                } else if (c == u')' && --depth == 0) {
                    break;
                }
            }
            return source.mid(open, i - open);
        };
        QSet<QString> words, windowKeys;
        const QRegularExpression wordsCall(QStringLiteral("\\bWords\\("));
        // The calls whose literals count as window keys. A new helper that takes keys has to be
        // added here, or its texts go unchecked.
        const QRegularExpression windowCall(
            QStringLiteral("\\b(?:LookUpText|Text|bindText|bindTitle|bindTip|action|Bind|ReviewProject|ProjectSummary)\\("));
        const QRegularExpression returned(QStringLiteral("return \"([A-Za-z][^\"]*)\";"));
        for (QDirIterator it(QStringLiteral(QUORRIN_SOURCE_DIR), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                             QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString path = it.next();
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString source = QString::fromUtf8(file.readAll());
            // The pattern ends with the opening bracket, so capturedEnd() - 1 is its position,
            // where arguments has to start. The literals of one call together make one key,
            // because long texts are split over several lines.
            for (const QRegularExpressionMatch& call : wordsCall.globalMatch(source)) {
                QString key;
                for (const QRegularExpressionMatch& part : literal.globalMatch(arguments(source, call.capturedEnd() - 1)))
                    key += unescape(part.captured(1));
                if (!key.isEmpty()) // the helper's own definition has none
                    words.insert(key);
            }
            if (!path.contains(QStringLiteral("/app/")))
                continue;
            // Here each literal is a key of its own, unlike with Words, as one call may name
            // several texts.
            for (const QRegularExpressionMatch& call : windowCall.globalMatch(source))
                for (const QRegularExpressionMatch& part : literal.globalMatch(arguments(source, call.capturedEnd() - 1)))
                    windowKeys.insert(unescape(part.captured(1)));
            // Some functions return a key that is looked up elsewhere. Any returned string could
            // match the pattern, so only those that English lists as keys are taken.
            for (const QRegularExpressionMatch& match : returned.globalMatch(source))
                if (english.contains(match.captured(1)))
                    windowKeys.insert(match.captured(1));
        }
        // Guards against a scan that finds nothing, for example after a folder or helper is
        // renamed: the loops below would then have nothing to check and would pass.
        QVERIFY(words.size() > 200);
        QVERIFY(windowKeys.size() > 100);
        static const QRegularExpression placeholder(QStringLiteral("%\\d"));
        // Sorted, because a translation may change the order: "%2 of %1" and "%1 of %2" both give
        // %1, %2. A placeholder used twice is listed twice, so repeats have to match as well.
        const auto placeholders = [](const QString& text) {
            QStringList found;
            for (const QRegularExpressionMatch& match : placeholder.globalMatch(text))
                found << match.captured();
            found.sort();
            return found;
        };
        // Problems are collected rather than failing at the first, so one run names every gap.
        QStringList missing;
        // The parser ends a key at the first equals sign, so a key that contains one could not be
        // found again.
        for (const QString& key : words)
            if (key.contains(u'=') || key.contains(u'\n'))
                missing << QStringLiteral("not a catalogue key: ") + key;
        for (int section = 1; section < catalogue.size(); ++section) {
            QMap<QString, QString> texts;
            for (const CatalogueLine& line : catalogue[section].lines)
                texts.insert(line.key, line.text);
            // A key that English does not list is its own English text, hence the key as fallback
            // in the comparison.
            for (const QString& key : words + windowKeys) {
                if (!texts.contains(key))
                    missing << catalogue[section].name + QStringLiteral(" lacks: ") + key;
                else if (placeholders(texts[key]) != placeholders(english.value(key, key)))
                    missing << catalogue[section].name + QStringLiteral(" has other placeholders: ") + key;
            }
        }
        // A key that is no English text is English's to have.
        static const QRegularExpression identifier(QStringLiteral("^[A-Z][a-z0-9]+[A-Z][A-Za-z0-9]*$"));
        // Such keys have two capitals and no spaces, like MainOpacity. Without an English line the
        // user would see the key itself; "Splash image" and "Splash" do not match and need none.
        for (const QString& key : windowKeys)
            if (identifier.match(key).hasMatch() && !english.contains(key))
                missing << QStringLiteral("en lacks: ") + key;
        // The keys come from a QSet, which has no fixed order; sorting keeps the report steady and
        // groups it by language.
        missing.sort();
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));
    }

    // Covers the fallbacks too: an unknown key comes back unchanged, and an unknown language gives
    // English, so zh_HK gets the English margin and not that of zh_TW.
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
        // The name is kept as it was given, even when the catalogue has no such section and
        // English is used.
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
        // Bind sets the text at once in the current language, which the checks before the next
        // SetLang rely on. One control can hold several bindings, here one for each tab. The
        // setters capture the controls by reference, and lang is declared last, so it is destroyed
        // before them.
        lang.Bind(&tabs, QStringLiteral("Splash"), [&tabs](const QString& t) { tabs.setTabText(0, t); });
        lang.Bind(&tabs, QStringLiteral("Size"), [&tabs](const QString& t) { tabs.setTabText(1, t); });
        lang.Bind(&title, title.text(), [&title](const QString& t) { title.setText(t); });
        lang.Bind(&button, button.text(), [&button](const QString& t) { button.setText(t); });
        lang.Bind(&show, show.text(), [&show](const QString& t) { show.setText(t); });

        QCOMPARE(tabs.tabText(0), QStringLiteral("啟動畫面"));
        // The same Chinese text as the first tab, so the way back to English cannot start from the
        // text shown; the binding has to remember its key.
        QCOMPARE(title.text(), QStringLiteral("啟動畫面"));
        QCOMPARE(show.text(), QStringLiteral("顯示主圖"));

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
        // The one call comes from Bind itself. The label is gone before the language changes, so
        // its setter must not run again.
        QCOMPARE(calls, 1);
    }

    void listLanguages()
    {
        TLang lang;
        QStringList list = {QStringLiteral("old")};
        ListLanguages(lang, list, false);
        QCOMPARE(list, (QStringList{"en", "zh_TW", "zh_CN"}));
        ListLanguages(lang, list, true);
        // The entries from the first call do not pile up: the result is the three languages with
        // one more "en" in front, four in all.
        QCOMPARE(list, (QStringList{"en", "en", "zh_TW", "zh_CN"}));
    }

    void catalogueFileFormat()
    {
        // Mixes both kinds of line end, and the texts must come out without a carriage return.
        // Lines before the first section, comments, blank lines and lines without an equals sign
        // are dropped. A line is split at its first equals sign, so A=B=C gives key A and text
        // B=C, and either side may be empty.
        const Catalogue catalogue = ParseCatalogue(u"# comment\r\nignored=before any section\r\n"
                                                   u"[xx]\r\nA=B=C\r\n\r\nno equals sign\r\n=empty key\r\n"
                                                   u"[yy]\nA=\n");
        QCOMPARE(catalogue.size(), 2);
        QCOMPARE(catalogue[0].name, QStringLiteral("xx"));
        QCOMPARE(catalogue[0].lines, (QList<CatalogueLine>{{"A", "B=C"}, {"", "empty key"}}));
        QCOMPARE(catalogue[1].lines, (QList<CatalogueLine>{{"A", ""}}));

        TLang lang(catalogue);
        lang.SetLang(QStringLiteral("xx"));
        // The parser keeps the line with the empty key, yet looking up an empty key still gives an
        // empty text, not "empty key".
        QCOMPARE(lang.LookUpText(QString()), QString());
        QCOMPARE(lang.LookUpText(QStringLiteral("A")), QStringLiteral("B=C"));
        lang.SetLang(QStringLiteral("en")); // not in this catalogue: every key is its own text
        QCOMPARE(lang.LookUpText(QStringLiteral("A")), QStringLiteral("A"));
    }
};

// Widgets need a QApplication, which this macro creates before the tests run.
QTEST_MAIN(TestLang)
#include "tst_lang.moc"
