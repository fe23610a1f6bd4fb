// tarvenix-worker: the file-system work of the window, each job in a process of its own.
//
//   tarvenix-worker scan     ScanJob.h
//   tarvenix-worker save     SaveJob.h
//
// Exit code WorkerProtocol::kExitDone once the job is done, kExitMalformed for an unknown job or
// malformed input. No Qt: the process that writes the user's files loads the C++ library alone.

#include "protocol/WorkerProtocol.h"
#include "worker/ProcessSetup.h"
#include "worker/SaveJob.h"
#include "worker/ScanJob.h"

#include <optional>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

// Standard input to its end; `failed` tells a read error from the end.
std::string readAll(bool &failed)
{
    std::string input;
    char buffer[65536];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, stdin)) > 0)
        input.append(buffer, read);
    failed = std::ferror(stdin) != 0;
    return input;
}

bool writeLine(const std::string &line)
{
    return std::fwrite(line.data(), 1, line.size(), stdout) == line.size() && std::fflush(stdout) == 0;
}

} // namespace

int main(int argc, char *argv[])
{
    using namespace tarvenix;
    ProcessSetup::prepareStreams();
    const std::optional<WorkerProtocol::Job> job = WorkerProtocol::jobNamed(argc == 2 ? argv[1] : "");
    if (!job)
        return WorkerProtocol::kExitMalformed;
    if (*job == WorkerProtocol::Job::Save) {
        // A save is finished whatever ends the window: cut short, an in-place rewrite would
        // leave the file neither old nor new.
        ProcessSetup::ignoreStopSignals();
    }
    bool failed = false;
    const std::string input = readAll(failed);
    if (failed)
        return WorkerProtocol::kExitMalformed;
    if (*job == WorkerProtocol::Job::Scan)
        return ScanJob::run(input, writeLine);
    return SaveJob::run(input, writeLine);
}
