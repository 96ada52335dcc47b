#pragma once

#include "export.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace quorrin {

// Where an export puts its files.
enum class ExportLayout {
    Flat,    // WxH.png beside each other, WxH-dark.png for the dark set
    Android, // an Android resource tree: res/drawable*/splash.png
    Ios,     // an Xcode asset catalogue image set
    All,     // Android and iOS together
};

// The layout a preset name stands for ("android", "ios", "all"); nothing for
// any other name.
std::optional<ExportLayout> PresetLayout(const QString& name);

// A text file a platform tree needs beside its pictures.
struct TextFile {
    QString relativePath;
    QByteArray contents;
};

// Everything a platform tree holds: the pictures to render and the text
// files written after them.
struct PresetTree {
    QList<ExportItem> pictures;
    QList<TextFile> texts;
};

struct PresetOptions {
    bool ninePatch = false; // Android: splash.9.png with the guide ring
    bool withDark = false;  // a dark set is given
    QString version;        // the program's, named in the files that say who wrote them
};

// The tree of a platform layout (not Flat).
PresetTree MakePresetTree(ExportLayout layout, const PresetOptions& options);

} // namespace quorrin
