#pragma once
// The entry of a writer whose whole work is one pass over the locked image (PNG, WebP): the
// image is locked, the body runs as the recovery frame, and the file is closed, a failed
// close being a write error. False when anything failed; the user has been told why.

#include "core/dibimage.h"
#include "core/image_lock.h"
#include "formats/codec_stop.h"
#include "formats/file_job.h"
#include "formats/write_error.h"
#include "services/messages.h"
#include "services/progress.h"

template <typename Body>
bool writeLockedImage(FileJob& job, DIBImage& image, Body&& body) {
    ImageLock lock(image);
    if (!lock) {
        job.out.close();
        reportNoMemory();
        return false;
    }
    bool ok = !runCodec([&] { body(job, image); });
    lock.release();
    restoreTitle();
    if (!job.out.close() && ok) {
        reportWriteError(job);
        ok = false;
    }
    return ok;
}

// Cancelled from the progress menu: the files are closed. A read keeps the rows stored so
// far; a partly written file is removed by the dispatcher, so the previous one stays.
inline void closeJobFiles(FileJob& job) {
    job.in.close();
    job.out.close();
}
