#pragma once
// What a writer says when the file could not be written (a full disk, a quota, a failing
// device): the file's name, as the bitmap writer and the save's final flush and rename say it.

#include "formats/codec_stop.h"
#include "formats/file_job.h"
#include "services/messages.h"

inline void reportWriteError(const FileJob& job) { showWarning("Error writing:\n\n%s", job.fileName.c_str()); }

// Says so and stops the writer.
[[noreturn]] inline void stopWithWriteError(const FileJob& job) {
    reportWriteError(job);
    throw CodecStop{};
}
