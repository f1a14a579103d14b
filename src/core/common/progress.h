#pragma once

#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>

namespace lexiscribe {

// Progress callback of long operations: Data is the pointer given with the callback, Percent runs
// from 0 to 100. Setting Abort asks the operation to stop: it then throws Error(Cancelled) and
// removes any partial output.
using TProgressProc = std::function<void(void* Data, int Percent, bool& Abort)>;

// Receives status texts ("Reading headwords list", "Export to file").
using TStatusEvent = std::function<void(const std::string& Text)>;

// Calls Proc with Done * 100 / Total (0 when Total is 0); throws Error(Cancelled) when the callback
// sets Abort. Does nothing when Proc is empty.
void ReportProgress(const TProgressProc& Proc, void* Data, std::int64_t Done, std::int64_t Total);

// Throws Error(Cancelled) when a stop was requested through Stop.
void ThrowIfStopped(const std::stop_token& Stop);

// A progress point of a long operation: ThrowIfStopped, then ReportProgress.
inline void ReportProgress(const TProgressProc& Proc, void* Data, std::int64_t Done, std::int64_t Total,
                           const std::stop_token& Stop) {
  ThrowIfStopped(Stop);
  ReportProgress(Proc, Data, Done, Total);
}

}  // namespace lexiscribe
