#pragma once

#include "project_record.h"

#include <QStringList>

namespace quorrin {

// What Quorrin's files and edits of one platform name that does not stand
// in the project: a theme item's resource, the launch screen's storyboard,
// colour or image set, the storyboard's file reference, a page's or
// manifest's picture. One line each, naming the file and the name.
QStringList DanglingReferences(const QString& root, const ProjectLayout& layout, const ProjectRecord& record,
                               ExportLayout platform);

} // namespace quorrin
