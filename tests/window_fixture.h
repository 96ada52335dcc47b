#pragma once

// What the window's tests share: a window whose dialogs answer from a
// script, and small files to load.

#include "main_form.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QStringList>
#include <QTabWidget>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace quorrin::testing {

// Answers the window's dialogs from a script and records what it shows.
struct ScriptedDialogs : TDialogs {
    QStringList files;   // answers in turn; an empty one cancels
    QStringList folders;
    QStringList messages;
    QStringList errors;

    QStringList titles; // of the dialogs that have one, in turn
    std::optional<QString> OpenImageFile(QWidget*, const QString& title) override
    {
        titles << title;
        return Next(files);
    }
    QStringList setupFiles; // for the open and save dialogs
    QList<QColor> colours;  // an invalid one cancels
    QList<Unsaved> unsaved; // answers to the unsaved-changes question; Discard when none is left
    QStringList questions;
    QStringList startFolders; // where each folder dialog started
    std::optional<QString> SelectDirectory(QWidget*, const QString& start, const QString& title, FolderKind) override
    {
        titles << title;
        startFolders << start;
        return Next(folders);
    }
    std::optional<QString> OpenSetupFile(QWidget*, const QString&) override { return Next(setupFiles); }
    std::optional<QString> SaveSetupFile(QWidget*, const QString&, const QString&) override { return Next(setupFiles); }
    std::optional<QColor> ChooseColour(QWidget*, const QColor&, const QString& title) override
    {
        titles << title;
        const QColor colour = colours.isEmpty() ? QColor() : colours.takeFirst();
        return colour.isValid() ? std::optional<QColor>(colour) : std::nullopt;
    }
    Unsaved AskUnsaved(QWidget*, const QString& text) override
    {
        questions << text;
        return unsaved.isEmpty() ? Unsaved::Discard : unsaved.takeFirst();
    }
    void ShowMessage(QWidget*, const QString& text) override { messages << text; }
    QStringList exportDetails; // what the end of an export said beside its message
    QStringList exportMore; // the text to copy from
    void ShowExportDone(QWidget*, const QString& text, const QString& details, const QString& more, const QString&,
                        const QString&) override
    {
        messages << text;
        exportDetails << details;
        exportMore << more;
    }
    void ShowError(QWidget*, const QString& text, const QString&) override { errors << text; }
    QList<bool> confirmations;      // answers to a project's dry run; Cancel when none is left
    QList<TProjectReview> reviewed; // what each dry run showed
    bool ReviewProject(QWidget*, const TProjectReview& review) override
    {
        reviewed << review;
        return !confirmations.isEmpty() && confirmations.takeFirst();
    }
    QList<std::optional<TPlatformOptions>> platformOptions; // answers in turn; none cancels
    QList<TPlatformOptions> platformShown;                   // what each platform dialog started with
    std::optional<TPlatformOptions> EditPlatformOptions(QWidget*, const TPlatformOptions& values,
                                                        const std::function<QString(const QString&)>&) override
    {
        platformShown << values;
        return platformOptions.isEmpty() ? std::nullopt : platformOptions.takeFirst();
    }

    static std::optional<QString> Next(QStringList& answers)
    {
        const QString next = answers.isEmpty() ? QString() : answers.takeFirst();
        if (next.isEmpty())
            return std::nullopt;
        return next;
    }
};

struct Window {
    ScriptedDialogs* dialogs;
    std::unique_ptr<TMainForm> form;

    explicit Window(const QString& locale = QStringLiteral("en"))
    {
        auto scripted = std::make_unique<ScriptedDialogs>();
        dialogs = scripted.get();
        form = std::make_unique<TMainForm>(std::move(scripted), locale);
        form->show();
    }
    TMainForm* operator->() const { return form.get(); }
};

inline QString WritePng(const QTemporaryDir& dir, const QString& name, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    image.save(path, "PNG");
    return path;
}

inline QString WriteBytes(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

inline void ReturnToSplashTab(TMainForm* form)
{
    form->MainTabControl->setCurrentWidget(form->SizeTab);
    form->MainTabControl->setCurrentWidget(form->SplashTab);
}

} // namespace quorrin::testing
