#pragma once

#include "export_request.h"
#include "picture_sets.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace quorrin {

// The window's setup beside its controls: the file it belongs to, whether it
// holds changes not saved there, and the values no control shows (the
// platform options, the project, the export folder, the keys of other
// versions). Reading and writing setup files goes through it.
class TSetupModel : public QObject {
    Q_OBJECT

public:
    // A setup file read and checked, every picture loaded: nothing of the
    // window has changed yet.
    struct Opened {
        ExportRequest request;
        TPictureSets pictures;
        QStringList warnings; // keys of other versions, passed over
    };
    // Throws SplashError naming the file for one that cannot be read, a
    // picture that cannot be loaded, or settings that do not go together,
    // which it names by the file's keys; words names the settings for what
    // the plan finds.
    static Opened Read(const QString& path, const SettingNamer& words);

    // Writes the request to path, whole or not at all; the setup belongs to
    // that file then, with nothing unsaved. Throws SplashError.
    void Write(const QString& path, const ExportRequest& request);

    // The file the setup belongs to, absolute; empty for a new one.
    const QString& Path() const { return path_; }
    void SetPath(const QString& path);
    bool Modified() const { return modified_; }
    void SetModified(bool modified);

    // The values of a request that no control shows, taken from it.
    void Keep(const ExportRequest& request);
    // They, put into a request built from the controls.
    void AddKept(ExportRequest& request) const;
    const ExportRequest& Kept() const { return kept_; }
    ExportRequest& Kept() { return kept_; }
    // Where the export dialog starts; saved with the setup.
    QString ExportFolder;

signals:
    // The path or the modified mark changed.
    void changed();

private:
    QString path_;
    bool modified_ = false;
    ExportRequest kept_;
};

} // namespace quorrin
