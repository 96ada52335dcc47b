// An Expo app's app.json as a run reads and edits it: the JSON text's
// reader must agree with Qt's on what is JSON, and an edit of any
// app.json that has an "expo" object must read as JSON and be undone to
// the byte. Nothing may crash or hang.
#include "json_text.h"
#include "text_edits.h"
#include "wiring.h"

#include "splash_error.h"

#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

namespace {

const QByteArray kConfig = R"({
    "android": {"adaptiveIcon": {"backgroundImage": "./assets/quorrin/adaptive-icon-background.png",
                                 "foregroundImage": "./assets/quorrin/adaptive-icon-foreground.png"}},
    "icon": "./assets/quorrin/icon.png",
    "ios": {"icon": {"dark": "./assets/quorrin/ios-icon-dark.png", "light": "./assets/quorrin/icon.png"}},
    "plugins": [["expo-splash-screen", {"backgroundColor": "#203040", "image": "./assets/quorrin/splash-icon.png",
                                        "imageWidth": 288, "resizeMode": "contain",
                                        "dark": {"backgroundColor": "#101010"}}]],
    "web": {"favicon": "./assets/quorrin/favicon.png"}
})";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<quorrin::JsonNode> root = quorrin::ParseJsonText(text);
    if (!root)
        return 0;
    if ((root->kind == quorrin::JsonNode::Kind::Object || root->kind == quorrin::JsonNode::Kind::Array)
        && QJsonDocument::fromJson(text.toUtf8()).isNull())
        __builtin_trap(); // read as JSON where Qt reads none
    try {
        quorrin::Wiring wiring;
        QStringList next;
        const quorrin::ProjectFiles files{[&text](const QString&) { return std::optional<QString>(text); },
                                          [](const QString&) { return QStringList(); }};
        quorrin::WireExpo(quorrin::ExpoProject{}, kConfig, files, wiring, next);
        for (const quorrin::EditedText& edited : wiring.edited) {
            if (QJsonDocument::fromJson(edited.Text().toUtf8()).isNull())
                __builtin_trap(); // the edit broke the file
            if (quorrin::UndoEdits(edited.Text(), edited.Edits()) != text)
                __builtin_trap(); // not undone to what it was
        }
    } catch (const quorrin::SplashError&) {
    }
    return 0;
}
