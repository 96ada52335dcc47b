#pragma once

#include "catalogue.h"

#include <QPointer>
#include <QTranslator>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace quorrin {

// The interface language: the catalogue, the current language name and the
// controls whose texts follow it.
class TLang {
public:
    using TextSetter = std::function<void(const QString&)>;

    explicit TLang(Catalogue catalogue = BuiltinCatalogue());
    ~TLang();
    TLang(const TLang&) = delete;
    TLang& operator=(const TLang&) = delete;

    // The current language name; it may name a language the catalogue lacks.
    QString Lang() const { return lang_; }

    // Stores the name, makes its section active ("en" when the catalogue has
    // none of that name) and gives every bound control the text of its key,
    // all before it returns. The section becomes Qt's translator too, so that
    // the texts of Words() follow it.
    void SetLang(const QString& name);

    // The names of the catalogue's sections, in catalogue order.
    QStringList Resources() const;

    // The text of the first line of the active section with this key; the key
    // itself when there is none; the empty string for an empty key.
    QString LookUpText(const QString& key) const;

    // Binds a control's text to a key, its design text. The control gets the
    // key's text now and on every change of language, for as long as it lives.
    void Bind(QObject* control, const QString& key, TextSetter setText);

private:
    struct Binding {
        QPointer<QObject> control;
        QString key;
        TextSetter setText;
    };

    Catalogue catalogue_;
    QString lang_;
    qsizetype activeSection_ = -1;
    std::vector<Binding> bindings_;
    std::unique_ptr<QTranslator> translator_; // installed while this language is active
};

// Replaces list by the catalogue's language names, with "en" ahead of them
// when englishFirst is set.
void ListLanguages(const TLang& lang, QStringList& list, bool englishFirst);

} // namespace quorrin
