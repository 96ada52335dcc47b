/*
 * Checks how a locale becomes what the user reads at start: environment variables give a locale
 * name, the name selects the texts, and a label format takes a value with the locale's decimal
 * separator. The name tests pass in a made-up environment through a lookup function, and the label
 * tests pass the separator as an argument, so neither depends on the machine. Only the last test
 * reads the real environment, which main() sets beforehand.
 */
#include "label_format.h"
#include "lang.h"
#include "locale_name.h"

#include <QMap>
#include <QTest>

using namespace quorrin;

using Environment = QMap<QString, QString>;
// A test data column stores its values as QVariant, which needs the type known to the meta-type
// system. The alias is needed too, since the comma in QMap<QString, QString> would split the
// macro's argument.
Q_DECLARE_METATYPE(Environment)

class TestLocale : public QObject {
    Q_OBJECT

private slots:
    void localeName_data()
    {
        QTest::addColumn<Environment>("environment");
        QTest::addColumn<QString>("name");

        QTest::newRow("Taiwan") << Environment{{"LANG", "zh_TW.UTF-8"}} << "zh_TW";
        QTest::newRow("PRC") << Environment{{"LANG", "zh_CN.UTF-8"}} << "zh_CN";
        QTest::newRow("United States") << Environment{{"LANG", "en_US.UTF-8"}} << "en_US";
        QTest::newRow("Hong Kong") << Environment{{"LANG", "zh_HK.UTF-8"}} << "zh_HK";
        QTest::newRow("Germany with modifier") << Environment{{"LANG", "de_DE.UTF-8@euro"}} << "de_DE";
        // LC_ALL outranks LC_MESSAGES, which outranks LANG.
        QTest::newRow("LC_ALL first") << Environment{{"LC_ALL", "zh_CN.UTF-8"}, {"LANG", "en_US.UTF-8"}} << "zh_CN";
        QTest::newRow("LC_MESSAGES before LANG")
            << Environment{{"LC_MESSAGES", "zh_TW.UTF-8"}, {"LANG", "de_DE.UTF-8"}} << "zh_TW";
        QTest::newRow("no country") << Environment{{"LANG", "de"}} << "de_";
        QTest::newRow("case normalised") << Environment{{"LANG", "ZH_tw"}} << "zh_TW";
        // The C and POSIX locales name no language, so they end as "en", like an empty or
        // unreadable environment.
        QTest::newRow("C locale") << Environment{{"LANG", "C.UTF-8"}} << "en";
        QTest::newRow("POSIX") << Environment{{"LC_ALL", "POSIX"}} << "en";
        QTest::newRow("nothing set") << Environment{} << "en";
        QTest::newRow("unreadable") << Environment{{"LANG", "12345_67"}} << "en";
        QTest::newRow("LANGUAGE first") << Environment{{"LANGUAGE", "zh_TW:en"}, {"LANG", "en_US.UTF-8"}} << "zh_TW";
        // The list is tried from the left against the catalogue: fr_FR and de are passed over,
        // zh_CN is taken and the later en no longer counts.
        QTest::newRow("LANGUAGE, first entry the catalogue has")
            << Environment{{"LANGUAGE", "fr_FR:de:zh_CN:en"}, {"LANG", "en_US.UTF-8"}} << "zh_CN";
        QTest::newRow("LANGUAGE, a language alone") << Environment{{"LANGUAGE", "en"}, {"LANG", "zh_TW.UTF-8"}} << "en";
        // The catalogue has no en_GB, but it has the language en, so the entry matches and is
        // returned in full.
        QTest::newRow("LANGUAGE, by its language") << Environment{{"LANGUAGE", "en_GB:zh_TW"}, {"LANG", "zh_TW.UTF-8"}}
                                                   << "en_GB";
        QTest::newRow("LANGUAGE without a known entry") << Environment{{"LANGUAGE", "fr:de"}, {"LANG", "zh_CN.UTF-8"}}
                                                        << "zh_CN";
        // LANGUAGE counts only if the other variables name a real locale; C switches it off.
        QTest::newRow("LANGUAGE under the C locale") << Environment{{"LANGUAGE", "zh_TW"}, {"LANG", "C"}} << "en";
        QTest::newRow("LANGUAGE, but LC_ALL is C") << Environment{{"LANGUAGE", "zh_TW"}, {"LC_ALL", "C"}, {"LANG", "zh_TW.UTF-8"}}
                                                   << "en";
    }

    void localeName()
    {
        QFETCH(Environment, environment);
        QFETCH(QString, name);
        // A variable absent from the map gives an empty byte array, so unset and empty look the
        // same to the function.
        const QString found = LocaleNameFromEnvironment(
            [&environment](const char* variable) { return environment.value(variable).toUtf8(); });
        QCOMPARE(found, name);
    }

    // What the user sees at start for each locale: the margin label and the
    // language box's selected entry.
    void startLanguage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("margin");
        QTest::addColumn<QString>("opacity");
        QTest::addColumn<int>("selected");

        QTest::newRow("zh_TW") << "zh_TW" << "." << "留邊 20.0 %" << "透明度 100.0 %" << 1;
        QTest::newRow("zh_CN") << "zh_CN" << "." << "留边 20.0 %" << "透明度 100.0 %" << 2;
        // The texts are English, but the list holds "en" and not "en_US", so indexOf finds nothing
        // and the box has no selected entry.
        QTest::newRow("en_US") << "en_US" << "." << "Margin 20.0 %" << "Opacity 100.0 %" << -1;
        QTest::newRow("zh_HK") << "zh_HK" << "." << "Margin 20.0 %" << "Opacity 100.0 %" << -1;
        QTest::newRow("de_DE") << "de_DE" << "," << "Margin 20,0 %" << "Opacity 100,0 %" << -1;
        QTest::newRow("failed detection") << "en" << "." << "Margin 20.0 %" << "Opacity 100.0 %" << 0;
    }

    void startLanguage()
    {
        QFETCH(QString, name);
        QFETCH(QString, separator);
        QFETCH(QString, margin);
        QFETCH(QString, opacity);
        QFETCH(int, selected);

        TLang lang;
        lang.SetLang(name);
        QStringList languages;
        ListLanguages(lang, languages, false);
        QCOMPARE(languages.indexOf(lang.Lang()), selected);
        QCOMPARE(FormatLabel(lang.LookUpText(QStringLiteral("MainMargin")), 20, separator), margin);
        QCOMPARE(FormatLabel(lang.LookUpText(QStringLiteral("MainOpacity")), 100, separator), opacity);
    }

    void format_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");

        QTest::newRow("one decimal") << "Opacity %0.1f %%" << 33.33 << "Opacity 33.3 %";
        QTest::newRow("fraction of a drag") << "Margin %0.1f %%" << 20.46 << "Margin 20.5 %";
        QTest::newRow("zero") << "Margin %0.1f %%" << 0.0 << "Margin 0.0 %";
        QTest::newRow("no minimum width") << "[%0.1f]" << 99.0 << "[99.0]";
        QTest::newRow("width pads") << "[%6.1f]" << 5.0 << "[   5.0]";
        QTest::newRow("left aligned") << "[%-6.1f]" << 5.0 << "[5.0   ]";
        // A bare %f means two decimals here, not the six of C's printf.
        QTest::newRow("default precision") << "%f" << 1.5 << "1.50";
        QTest::newRow("percent only") << "100%%" << 1.0 << "100%";
        // Directives other than f are copied as they stand, so an unsupported one in a translation
        // shows up in the label.
        QTest::newRow("other directive kept") << "%d and %s" << 1.0 << "%d and %s";
        QTest::newRow("trailing percent") << "50%" << 1.0 << "50%";
    }

    void format()
    {
        QFETCH(QString, format);
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(FormatLabel(format, value, QStringLiteral(".")), text);
    }

    // main() below starts this test under a German locale.
    void separatorComesFromTheUserLocale()
    {
        QCOMPARE(UserDecimalSeparator(), QStringLiteral(","));
        QCOMPARE(GetUserLocaleName(), QStringLiteral("de_DE"));
    }
};

int main(int argc, char** argv)
{
    // Set before the application exists and the tests read the locale. LC_ALL outranks the shell's
    // LC_MESSAGES and LANG.
    qputenv("LC_ALL", "de_DE.UTF-8");
    QCoreApplication app(argc, argv);
    TestLocale test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_locale.moc"
