/*
 * Carries out one save: parses the input, has ReportFileWriter write the bytes, and answers with a
 * single line. A save that fails still returns kExitDone, since the line tells the outcome;
 * kExitMalformed means that no write was tried.
 */
#include "worker/SaveJob.h"

#include "protocol/WorkerProtocol.h"
#include "report/ReportFileWriter.h"

namespace tarvenix {

namespace {

WorkerProtocol::SaveOutcome toProtocol(ReportFileWriter::Outcome outcome)
{
    switch (outcome) {
    case ReportFileWriter::Outcome::Written:
        return WorkerProtocol::SaveOutcome::Written;
    case ReportFileWriter::Outcome::CannotCreate:
        return WorkerProtocol::SaveOutcome::CannotCreate;
    case ReportFileWriter::Outcome::NotWrittenInFull:
        // Leaves the switch for the return below, which also serves any value not listed.
        break;
    }
    return WorkerProtocol::SaveOutcome::NotWrittenInFull;
}

} // namespace

int SaveJob::run(std::string_view input, const Output &output)
{
    const std::optional<WorkerProtocol::SaveRequest> request = WorkerProtocol::saveRequest(input);
    if (!request)
        return WorkerProtocol::kExitMalformed;
    const ReportFileWriter::Result result = ReportFileWriter::write(request->path, request->bytes);
    output(WorkerProtocol::saveLine({toProtocol(result.outcome), result.keptCopy}));
    return WorkerProtocol::kExitDone;
}

} // namespace tarvenix
