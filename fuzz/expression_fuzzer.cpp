// Any text through the evaluator: compiling must stay inside the program buffer and end with
// a code; evaluating must never leave a not-a-number without an error, and never leaks a
// floating-point flag to the caller.
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "retouch/curves.h"
#include "retouch/expression.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    ExpressionEvaluator evaluator;
    if (!evaluator.ExprInit(5))
        return 0;
    evaluator.ExprAddVariable("x", 0.0);
    evaluator.ExprAddVariable("y", 1.0);
    ExprProgram program;
    program.fill(0xEE);
    std::feclearexcept(FE_ALL_EXCEPT);
    evaluator.ExprCompile(text, program);
    const int code = evaluator.ExprError();
    if (code < 0 || code > 15 || program[kExprProgramBytes - 1] != 0)
        std::abort();
    if (code == kExprNoErrors || code == kExprExecutionError) {
        for (int i = 0; i < 256; i += 51) {
            evaluator.ExprSetVariable(0, i / 255.0);
            const double y = evaluator.ExprEvaluate(program);
            if (std::isnan(y))
                std::abort();
            if (evaluator.ExprError() == kExprNoErrors && !(curveLevel(y) >= 0 && curveLevel(y) <= 255))
                std::abort();
        }
    }
    // Raw bytes run as a program too: the evaluator must stay inside it.
    ExprProgram raw{};
    for (std::size_t i = 0; i < size && i < raw.size(); ++i)
        raw[i] = data[i];
    evaluator.ExprEvaluate(raw);
    evaluator.ExprRelease();
    if (std::fetestexcept(FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO))
        std::abort();
    return 0;
}
