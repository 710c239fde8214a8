#pragma once
// A record text written on several threads and handed on in order, a run of
// bytes at a time, without ever standing whole in memory: the pieces its
// writer adds (platform/recordwriter.h) are written side by side into a few
// writers kept for the run, so that their memory stays warm and bounded,
// and each is handed on as soon as everything before it has been.

#include "platform/recordwriter.h"

#include <functional>
#include <string_view>

// Receives the text's bytes in order, a run at a time; false stops the
// writing.
using TRecordBytesReceiver = std::function<bool(std::string_view bytes)>;

// Writes the text that write(out) writes, the pieces it adds on threads
// started for the call (as many as PartThreadCount() allows; on the calling
// thread alone when that is 1 or none can be started), and hands its bytes
// to put in order on the calling thread. The
// bytes are exactly those write gives into a writer alone. False when put
// refuses a run (nothing after it is handed on) or memory runs out.
bool WriteRecordTextInPieces(const std::function<void(TRecordWriter& out)>& write,
                             const TRecordBytesReceiver& put);
