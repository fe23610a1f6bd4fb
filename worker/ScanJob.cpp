/*
 * Runs one scan on a second thread while the calling thread reports progress, then writes one
 * closing line with the totals. Both threads share the scanner: one scans, the other asks for
 * progress() or calls cancel().
 */
#include "worker/ScanJob.h"

#include "protocol/WorkerProtocol.h"
#include "scan/SizeScanner.h"

#include <chrono>
#include <filesystem>
#include <future>
#include <system_error>

namespace tarvenix {

namespace {

constexpr std::chrono::milliseconds kProgressInterval{250};

} // namespace

int ScanJob::run(std::string_view input, const Output &output)
{
    std::optional<WorkerProtocol::ScanRequest> request = WorkerProtocol::scanRequest(input);
    if (!request)
        return WorkerProtocol::kExitMalformed;
    std::vector<NativePath> paths;
    for (NativePath &path : request->paths) {
        // With leaveOutNothing set, paths that name nothing are dropped here, before the scan
        // could count them as unreadable.
        if (!request->leaveOutNothing || namesSomething(path))
            paths.push_back(std::move(path));
    }

    SizeScanner scanner;
    ScanResult result;
    try {
        std::future<ScanResult> scan = std::async(std::launch::async,
                                                  [&scanner, &paths] { return scanner.scan(paths); });
        // A scan done within 250 ms writes no progress line; one of 600 ms writes about two.
        while (scan.wait_for(kProgressInterval) != std::future_status::ready) {
            const ScanProgress progress = scanner.progress();
            // A failed write only asks the scan to stop; the loop goes on until the thread has
            // returned.
            if (!output(
                    WorkerProtocol::scanLine(WorkerProtocol::ScanProgress{progress.files, progress.bytes})))
                scanner.cancel();
        }
        result = scan.get();
    } catch (const std::system_error &) {
        // No thread to be had for the progress: the scan runs here, without it.
        result = scanner.scan(paths);
    }
    // paths.size() counts what is left after the filter: "a" and a dropped "gone" give 1.
    output(WorkerProtocol::scanLine(WorkerProtocol::ScanEnd{result.status == ScanStatus::Complete,
                                                            result.bytes, result.files, result.unreadable,
                                                            paths.size(), result.allocated}));
    return WorkerProtocol::kExitDone;
}

bool ScanJob::namesSomething(const NativePath &path)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    if (!error)
        return true;
    // A refused permission is an error without not_found, so it counts as something. Too long a
    // name is not reported as not_found either, and needs its own test.
    return status.type() != std::filesystem::file_type::not_found && error != std::errc::filename_too_long;
}

} // namespace tarvenix
