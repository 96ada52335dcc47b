#pragma once

#include "export_plan.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <optional>

namespace quorrin {

// The pictures of one appearance as the user gave them. In the dark set, a
// null picture and no colour mean the light set's.
struct TPictureSet {
    QImage Main;
    QString MainPath; // the file it came from; empty for the built-in picture
    QImage Back;
    QString BackPath;
    std::optional<QColor> BackColor; // a plain background instead of Back
};

// The window's pictures: the light set, and the dark set where given.
struct TPictureSets {
    TPictureSet Light; // starts with the built-in pictures
    TPictureSet Dark;  // starts empty: the dark appearance is the light one
    QImage Branding;   // Android 12's branding picture, from a setup file
    QString BrandingPath;
    QImage DarkBranding; // the same at night; null: the light one stands in
    QString DarkBrandingPath;

    TPictureSets();

    bool HasDark() const { return !Dark.Main.isNull() || !Dark.Back.isNull() || Dark.BackColor.has_value(); }
    TPictureSet& Set(bool dark) { return dark ? Dark : Light; }
    // What a target of the appearance is made from, the dark set falling
    // back on the light one.
    QImage MainImage(bool dark) const;
    QImage Background(bool dark) const;
    std::optional<QColor> BackgroundColour(bool dark) const;

    // Puts the files and colours into the request, and the pictures they
    // stand for into pictures.
    void AddTo(ExportRequest& request, PictureMap& pictures) const;
    // The sets a request describes, every file loaded. Throws SplashError for
    // a picture that cannot be loaded.
    static TPictureSets FromRequest(const ExportRequest& request);
};

} // namespace quorrin
