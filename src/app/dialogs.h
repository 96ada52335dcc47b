#pragma once

#include "project_review.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace quorrin {

// What the platforms take beyond the pictures and the sliders.
struct TPlatformOptions {
    std::optional<double> logoWidth;         // Android 12 icon (dp), iOS launch screen (points); none: as large as fits
    std::optional<QColor> iconBackground;    // Android 12's icon on a circle of this colour
    std::optional<QColor> darkIconBackground; // the same at night; only with iconBackground
    QString branding;                        // Android 12's branding picture file; empty for none
    QString darkBranding;                    // the same at night; only with branding
    QString webPath;                         // before every path of the web page's links
    bool operator==(const TPlatformOptions&) const = default;
};

// The window's dialogs and message boxes, behind one interface so that the
// window can be driven without anyone at the screen.
class TDialogs {
public:
    virtual ~TDialogs() = default;

    // The picture file chosen in the open dialog; nothing when cancelled.
    // title says which picture: "Open main image".
    virtual std::optional<QString> OpenImageFile(QWidget* parent, const QString& title = QString()) = 0;
    // What a folder is chosen for: each kind's dialog starts where that kind
    // was chosen last, so that an export never starts in a project's root.
    enum class FolderKind { Export, Project };
    // The folder chosen in the folder dialog, which starts in start when it
    // is given; nothing when cancelled.
    virtual std::optional<QString> SelectDirectory(QWidget* parent, const QString& start = QString(),
                                                   const QString& title = QString(),
                                                   FolderKind kind = FolderKind::Export) = 0;
    // The setup file chosen to open, or to save to (suggested first);
    // filter is the dialog's "Name (*.quorrin)". Nothing when cancelled.
    virtual std::optional<QString> OpenSetupFile(QWidget* parent, const QString& filter) = 0;
    virtual std::optional<QString> SaveSetupFile(QWidget* parent, const QString& suggested, const QString& filter) = 0;
    // The colour chosen in the colour dialog; nothing when cancelled.
    virtual std::optional<QColor> ChooseColour(QWidget* parent, const QColor& initial, const QString& title = QString()) = 0;
    // Asked before unsaved changes would be lost.
    enum class Unsaved { Save, Discard, Cancel };
    virtual Unsaved AskUnsaved(QWidget* parent, const QString& text) = 0;
    virtual void ShowMessage(QWidget* parent, const QString& text) = 0;
    // The message that ends an export, with what it wrote (details), text to
    // copy from (more: the lines a platform's files need by hand) and a way
    // to open the folder; by default the message alone.
    virtual void ShowExportDone(QWidget* parent, const QString& text, const QString& details, const QString& more,
                                const QString& folder, const QString& openFolderLabel)
    {
        (void)details, (void)more, (void)folder, (void)openFolderLabel;
        ShowMessage(parent, text);
    }
    virtual void ShowError(QWidget* parent, const QString& text, const QString& details) = 0;
    // The dry run of a project command; true when the user chose to apply
    // it.
    virtual bool ReviewProject(QWidget* parent, const TProjectReview& review) = 0;
    // The platform options edited; nothing when cancelled. text translates a
    // catalogue key.
    virtual std::optional<TPlatformOptions> EditPlatformOptions(QWidget* parent, const TPlatformOptions& values,
                                                                const std::function<QString(const QString&)>& text) = 0;
};

// text with every path in it kept on one line when a message wraps: a
// word joiner (U+2060) between its characters, where Chinese text and a
// path's slashes would otherwise allow a break. Rich text is left as it is.
QString KeepPathsWhole(const QString& text);

// The platform's own dialogs. The open dialogs start in the folder of the
// last file opened, the folder dialog in the last export folder, both
// remembered between runs (QSettings).
class TQtDialogs : public TDialogs {
public:
    std::optional<QString> OpenImageFile(QWidget* parent, const QString& title) override;
    std::optional<QString> SelectDirectory(QWidget* parent, const QString& start, const QString& title,
                                           FolderKind kind) override;
    std::optional<QString> OpenSetupFile(QWidget* parent, const QString& filter) override;
    std::optional<QString> SaveSetupFile(QWidget* parent, const QString& suggested, const QString& filter) override;
    std::optional<QColor> ChooseColour(QWidget* parent, const QColor& initial, const QString& title) override;
    // The open dialog's filter: every kind of picture the program reads, then all files.
    QString pictureFilter = QStringLiteral("Pictures (*.png *.jpg);;All files (*)");
    Unsaved AskUnsaved(QWidget* parent, const QString& text) override;
    void ShowMessage(QWidget* parent, const QString& text) override;
    void ShowExportDone(QWidget* parent, const QString& text, const QString& details, const QString& more,
                        const QString& folder, const QString& openFolderLabel) override;
    void ShowError(QWidget* parent, const QString& text, const QString& details) override;
    std::optional<TPlatformOptions> EditPlatformOptions(QWidget* parent, const TPlatformOptions& values,
                                                        const std::function<QString(const QString&)>& text) override;
    bool ReviewProject(QWidget* parent, const TProjectReview& review) override;
};

} // namespace quorrin
