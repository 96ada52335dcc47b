#pragma once

#include "setting_id.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <span>

namespace quorrin {

// What a setting's value is.
enum class SettingKind : quint8 {
    Switch, // no value: given or not
    File,   // a file's path
    Folder, // a folder's path
    Colour, // #RRGGBB, #RRGGBBAA or a colour's name
    Number, // a number from minimum to maximum
    Text,   // a word or a path prefix, checked where it is used
};

// One setting: its names in each front end, its kind, range and default.
struct SettingDescriptor {
    SettingId id;
    const char* option;   // the command line's name, without "--"
    const char* setupKey; // the setup file's key, "dark.main" inside "dark"; nullptr: not in a setup file
    SettingKind kind;
    const char* valueName; // what --help calls the value ("FILE"); nullptr for a switch
    double minimum = 0, maximum = 0;
    std::optional<double> fallback; // a number's default
    const char* help = "";
};

// Every setting, in the order --help lists them.
std::span<const SettingDescriptor> SettingTable();

// The setting of an id, of a command line option's name, of a setup key.
const SettingDescriptor& Describe(SettingId id);
const SettingDescriptor* SettingOfOption(QStringView name);
const SettingDescriptor* SettingOfSetupKey(QStringView key);

// "--margin": a setting as the command line names it; a SettingNamer.
QString OptionName(SettingId id);

// "\"margin\"", "\"dark.main\"": a setting as a setup file names it, by its
// key; the option's name for a setting a setup file does not hold.
QString SetupKeyName(SettingId id);

} // namespace quorrin
