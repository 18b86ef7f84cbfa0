#pragma once
// What a writer says when the file could not be written (a full disk, a quota, a failing
// device): the file's name and the system's reason, as the save's final flush and rename say it.

#include "formats/codec_stop.h"
#include "formats/file_job.h"
#include "services/messages.h"

// The reason is the system's, from the write or the close that failed.
inline void reportWriteError(const FileJob& job) { showFileError("Error writing", job.fileName, job.out.error()); }

// Says so and stops the writer.
[[noreturn]] inline void stopWithWriteError(const FileJob& job) {
    reportWriteError(job);
    throw CodecStop{};
}
