#pragma once

#include "export.h"
#include "export_request.h"
#include "preset.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;

namespace quorrin {

class TreeWriter;

// Everything an export writes, made from its options before any file is.
struct ExportPlan {
    QString folder;
    QList<ExportItem> items;
    InputSets inputSets;
    QList<TextFile> texts;     // written after the pictures
    QStringList otherVariants; // removed when they stand in the tree
    QStringList imageSets;
    QStringList setup;         // what the developer adds by hand
    int jpegQuality = kDefaultJpegQuality;
    qsizetype targetCount = 0;
    bool withDark = false;
    QStringList warnings; // about the options and the size list; they change no pixel
    bool keepUnchanged = false; // a file that would get the bytes it holds is not written again
};

// Pictures already loaded, by the setting that names their file (Main,
// Background, DarkMain, DarkBackground, Branding, DarkBranding). A main image
// or background given without its file stands in for the built-in one.
using PictureMap = QMap<SettingId, QImage>;

// The plan of the request without its folder: what a window previews.
// pictures stand in for the files the request names. Throws as MakePlan.
// Its problems and warnings name the settings as name does. A preview's plan
// holds the pictures and their inputs only: no text files and no other
// variants' files to remove. A project's plan gives Android 11 and older a
// layer list that its launch theme shows, in place of full-screen pictures.
enum class PlanPurpose { Export, Preview, Project };
ExportPlan PlanExport(const ExportRequest& request, const PictureMap& pictures, QIODevice* in = nullptr,
                      const SettingNamer& name = OptionName, PlanPurpose purpose = PlanPurpose::Export);

// The plan of the request, with every picture loaded and the export folder
// made. in is standard input, for "--sizes -".
// Throws SplashError: of ErrorKind::Usage for options that do not go together, for
// a picture or size list that cannot be read or a folder that cannot be made.
ExportPlan MakePlan(const ExportRequest& request, QIODevice* in = nullptr);

// Adds the files that stand under a picture's Android resource name in
// another format (a template's ic_launcher.webp beside a new ic_launcher.png)
// to the removals, each with a warning. listFolder, when given, says which
// files a folder holds (a project's as they would be without Quorrin's).
void AddReplacedFormats(ExportPlan& plan,
                        const std::function<QStringList(const QString& folder)>& listFolder = {});

// What WritePlan reports as it goes, on the calling thread.
struct PlanProgress {
    // After a picture was made complete, before any file takes its name.
    // false stops the export, leaving the tree as it was.
    std::function<bool(const ExportedFile& file)> made;
    std::function<void(const ExportedFile& file)> picture; // after the pictures took their names
    std::function<void(const TextFile& text)> text;        // after a text file took its name
    std::function<void(const QString& path)> removed;      // another variant's file removed
    std::function<void(const QString& warning)> warning;
    // After every file was made beside its name, before any takes it: what
    // must stand before the others (a record of what is about to change).
    std::function<void(TreeWriter& writer)> beforeCommit;
};

// Writes the plan's pictures and text files beside their names, then gives
// them their names, then removes the other variants' files. Throws
// SplashError at the first file that cannot be made, leaving the tree as it
// was; and, after the names are given, naming every file that could not be
// placed or removed. Cancelled when progress.made stopped it, the tree as it
// was.
ExportEnd WritePlan(const ExportPlan& plan, const PlanProgress& progress);

} // namespace quorrin
