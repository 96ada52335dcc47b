#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace quorrin {

// The window's dialogs and message boxes, behind one interface so that the
// window can be driven without anyone at the screen.
class TDialogs {
public:
    virtual ~TDialogs() = default;

    // The picture file chosen in the open dialog; nothing when cancelled.
    virtual std::optional<QString> OpenImageFile(QWidget* parent) = 0;
    // The folder chosen in the folder dialog; nothing when cancelled.
    virtual std::optional<QString> SelectDirectory(QWidget* parent) = 0;
    virtual void ShowMessage(QWidget* parent, const QString& text) = 0;
    virtual void ShowError(QWidget* parent, const QString& text, const QString& details) = 0;
};

// The platform's own dialogs. The open dialog starts in the folder of the
// last picture opened, the folder dialog in the last export folder, both
// remembered between runs (QSettings).
class TQtDialogs : public TDialogs {
public:
    std::optional<QString> OpenImageFile(QWidget* parent) override;
    std::optional<QString> SelectDirectory(QWidget* parent) override;
    void ShowMessage(QWidget* parent, const QString& text) override;
    void ShowError(QWidget* parent, const QString& text, const QString& details) override;
};

} // namespace quorrin
