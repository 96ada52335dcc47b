// Quorrin's record of a project and the project's text files as a later run
// reads them: the first byte chooses what the data are (the record, a text
// file in any encoding, a file whose Quorrin edits a tool may have saved
// again). Nothing may crash or hang; an edit undone from its own file must
// give back the file's text.
#include "project_record.h"
#include "text_edits.h"

#include "splash_error.h"

#include <cstddef>
#include <cstdint>

namespace {

quorrin::ProjectLayout Layout()
{
    quorrin::ProjectLayout layout;
    layout.root = QStringLiteral("/nonexistent");
    layout.android = quorrin::AndroidProject{QStringLiteral("android/app/src/main"),
                                             QStringLiteral("android/app/src/main/AndroidManifest.xml"), QString()};
    layout.ios = quorrin::IosProject{QStringLiteral("ios/App/App.xcodeproj/project.pbxproj"),
                                     QStringLiteral("ios/App/App/Info.plist"), QStringLiteral("ios/App/App"),
                                     QStringLiteral("Assets.xcassets"), 14};
    layout.web = quorrin::WebProject{QStringLiteral("index.html"), QString()};
    return layout;
}

const QStringList kFiles{QStringLiteral("index.html"), QStringLiteral("ios/App/App/Info.plist"),
                         QStringLiteral("ios/App/App.xcodeproj/project.pbxproj"), QStringLiteral("manifest.json")};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const QString file = kFiles[data[0] / 4 % kFiles.size()];
    try {
        switch (data[0] % 4) {
        case 0:
            (void)quorrin::RecordDocument(quorrin::ParseProjectRecord(bytes, Layout()));
            break;
        case 1: {
            const quorrin::ProjectText text = quorrin::DecodeProjectText(file, bytes);
            if (quorrin::EncodeProjectText(file, text.text, text.encoding) != bytes)
                __builtin_trap(); // an edit would change bytes outside it
            break;
        }
        case 2: {
            // The data are what stands in the file; Quorrin's edits are the
            // template's, found again or refused.
            const QString text = QString::fromUtf8(bytes);
            const QList<quorrin::TextEdit> edits{
                {file, QStringLiteral("    <!-- Quorrin: launch screen, begin -->\n    <link rel=\"icon\" href=\"splash/a.png\"/>\n"
                                      "    <!-- Quorrin: launch screen, end -->\n"),
                 QString()},
                {file, QStringLiteral("\t\t%1 /* QuorrinLaunchScreen.storyboard */,\n")
                           .arg(quorrin::PbxprojObjectId(QStringLiteral("file QuorrinLaunchScreen.storyboard"))),
                 QString()},
                {file, QStringLiteral("\"icons\": [{\"src\": \"splash/icon-192.png\"}]"), QStringLiteral("\"icons\": []")}};
            (void)quorrin::UndoEdits(text, edits);
            break;
        }
        default: {
            // A file Quorrin edited: undone, it is what it was.
            const QString text = QString::fromUtf8(bytes);
            quorrin::EditedText edited(file, text);
            edited.Insert(text.size() / 2, QStringLiteral("\n<!-- Quorrin: launch screen, begin -->\n<key>x</key>\n"
                                                          "<!-- Quorrin: launch screen, end -->\n"));
            if (quorrin::UndoEdits(edited.Text(), edited.Edits()) != text)
                __builtin_trap();
            break;
        }
        }
    } catch (const quorrin::SplashError&) {
    }
    return 0;
}
