#pragma once

#include "export_plan.h"

#include <QJsonArray>
#include <QStringList>
#include <QTextStream>

class QIODevice;

namespace quorrin {

// What a run into a project reports beside the files: the platforms found,
// what the wiring did, the diff of a dry run, a check's findings.
struct ProjectReport {
    QJsonArray found;
    QJsonArray wiring;
    QString diff;
    QJsonArray problems;
    QJsonArray nextSteps;
};

// The exit code of a run stopped by a signal, which left the project as it was.
inline constexpr int kStopped = 130;

// The export into the request's project, a dry run of it, its removal or a
// check, as its project action says. progress reports the files as
// WritePlan does; lines go to out unless json. Returns the exit code; throws
// SplashError as MakePlan and WritePlan do.
int RunProject(const ExportRequest& request, QTextStream& out, QIODevice& in, bool json, const PlanProgress& progress,
               ProjectReport& report);

} // namespace quorrin
