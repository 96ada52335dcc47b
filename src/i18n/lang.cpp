/*
 * Keeps the interface's texts in step with the chosen language. SetLang turns the name into a
 * section index and then serves both ways a text is reached: a Qt translator built from that
 * section, and the setters stored by Bind, called with what LookUpText finds. LookUpText reads the
 * index, so it is set before any setter runs.
 */
#include "lang.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>

namespace quorrin {

namespace {

const QString kEnglish = QStringLiteral("en");

// Gives -1 when no section has the name; of two sections with one name the first counts.
qsizetype SectionIndex(const Catalogue& catalogue, const QString& name)
{
    const auto it = std::find_if(catalogue.cbegin(), catalogue.cend(),
                                 [&name](const CatalogueSection& s) { return s.name == name; });
    return it == catalogue.cend() ? -1 : it - catalogue.cbegin();
}

// A catalogue section as Qt's translator: Words() texts, from any thread.
// Each language gets a translator of its own, so that one being read is
// never changed.
class SectionTranslator : public QTranslator {
public:
    explicit SectionTranslator(const CatalogueSection& section)
    {
        for (const CatalogueLine& line : section.lines)
            if (!texts_.contains(line.key)) // the first line of a key wins, as in LookUpText
                texts_.insert(line.key, line.text);
    }
    bool isEmpty() const override { return texts_.isEmpty(); }
    QString translate(const char*, const char* sourceText, const char*, int) const override
    {
        // An unknown key gives a null string, on which Qt goes on to its other translators and at
        // last to the source text.
        return texts_.value(QString::fromUtf8(sourceText));
    }

private:
    QHash<QString, QString> texts_;
};

} // namespace

TLang::TLang(Catalogue catalogue)
    : catalogue_(std::move(catalogue))
{
    SetLang(kEnglish);
}

TLang::~TLang()
{
    if (translator_ && QCoreApplication::instance())
        QCoreApplication::removeTranslator(translator_.get());
}

void TLang::SetLang(const QString& name)
{
    lang_ = name;
    activeSection_ = SectionIndex(catalogue_, name);
    if (activeSection_ < 0)
        activeSection_ = SectionIndex(catalogue_, kEnglish);
    if (QCoreApplication::instance()) {
        // Qt keeps a bare pointer, so the old translator stays alive until it is removed below.
        // The new one goes in first and is asked first, which leaves no moment without a
        // translator.
        std::unique_ptr<QTranslator> previous = std::move(translator_);
        if (activeSection_ >= 0) {
            translator_ = std::make_unique<SectionTranslator>(catalogue_.at(activeSection_));
            QCoreApplication::installTranslator(translator_.get());
        }
        if (previous)
            QCoreApplication::removeTranslator(previous.get());
    }

    // The pointer turns null once its control is destroyed; the setter may still refer to that
    // control, so it must not be called.
    std::erase_if(bindings_, [](const Binding& b) { return b.control.isNull(); });
    for (const Binding& binding : bindings_)
        binding.setText(LookUpText(binding.key));
}

QStringList TLang::Resources() const
{
    QStringList names;
    for (const CatalogueSection& section : catalogue_)
        names.append(section.name);
    return names;
}

QString TLang::LookUpText(const QString& key) const
{
    if (key.isEmpty())
        return QString();
    if (activeSection_ >= 0) {
        for (const CatalogueLine& line : catalogue_.at(activeSection_).lines)
            if (line.key == key)
                return line.text;
    }
    return key;
}

void TLang::Bind(QObject* control, const QString& key, TextSetter setText)
{
    // Called before the move below takes the setter away.
    setText(LookUpText(key));
    bindings_.push_back({control, key, std::move(setText)});
}

void ListLanguages(const TLang& lang, QStringList& list, bool englishFirst)
{
    QStringList names;
    if (englishFirst)
        names.append(kEnglish);
    names.append(lang.Resources());
    list = std::move(names);
}

} // namespace quorrin
