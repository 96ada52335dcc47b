#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace quorrin {

// One line of a language section: the key and its text in that language.
struct CatalogueLine {
    QString key;
    QString text;
    friend bool operator==(const CatalogueLine&, const CatalogueLine&) = default;
};

struct CatalogueSection {
    QString name; // "en", "zh_TW", ...
    QList<CatalogueLine> lines;
};

// The language sections in their listed order.
using Catalogue = QList<CatalogueSection>;

// Reads the catalogue file format: "[name]" opens a section, "KEY=TEXT" adds
// a line to it (the key ends at the first "="); lines starting with "#",
// empty lines and lines before the first section are not read.
Catalogue ParseCatalogue(QStringView text);

// The catalogue built into the program.
const Catalogue& BuiltinCatalogue();

} // namespace quorrin
