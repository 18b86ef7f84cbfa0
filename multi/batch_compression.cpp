#include "multi/batch_compression.h"

#include "formats/dispatch.h"
#include "multi/batch_convert.h"
#include "formats/image_format.h"
#include "multi/run_outputs.h"
#include "services/progress.h"

std::string batchJpegName(const std::string& source) { return batchOutputName(source, Jpeg); }

RunCount runBatchCompression(BatchRun& batch, const std::vector<std::string>& names) {
    RunCount count;
    RunOutputs outputs(names);
    const int n = int(names.size());
    int i = 0;
    for (; i < n && !batch.run.isStopRequested(); ++i) {
        const std::string& source = names[std::size_t(i)];
        batch.run.setIndex(i);
        showProgressMenu(2);
        if (!batch.open(source)) {
            ++count.failed;
            if (i + 1 < n && batch.cancelRemaining && batch.cancelRemaining())
                batch.run.requestStop();
            continue;
        }
        if (batch.run.isStopRequested()) {
            ++count.failed;
            ++i;
            break;
        }
        showProgressMenu(5);
        beginWaitCursor();
        batch.becameCurrent(source);
        const std::string output = batchJpegName(source);
        if (!outputs.mayWrite(source, output, Jpeg)) {
            ++count.failed;
            endWaitCursor();
            continue;
        }
        batch.mainImage.SetFormat(Jpeg);
        setProgressFile(output);
        if (saveFile(batch.engine, batch.mainImage, output)) {
            outputs.written(source, output);
            ++count.done;
        } else {
            ++count.failed;
            batch.run.requestStop();
        }
        endWaitCursor();
    }
    count.failed += n - i;
    restoreMainMenu();
    restoreTitle();
    return count;
}
