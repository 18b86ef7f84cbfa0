/*
 * Keeps the curve tables in step with the panel's choices. A function text is compiled once,
 * evaluated for x from 0 to 1 in 256 steps, and each result becomes a table level through
 * curveLevel. Hand-set points go through SetCurvePoint, which pulls the neighbours along to keep
 * the chosen ordering. The editor owns none of its data: tables, evaluator and state are
 * references and must outlive it. The evaluator is opened and released within each computation, so
 * its variables do not last from one call to the next.
 */
#include "retouch/curves.h"

#include <cmath>

#include "services/messages.h"

namespace {
constexpr int kVariableCapacity = 5;

// Prepares the evaluator with x and compiles; false with the code when the text is refused.
bool prepare(ExpressionEvaluator& evaluator, std::string& text, ExprProgram& program, int& code) {
    // On true the evaluator is left open and the caller must release it; on false there is nothing
    // left to release.
    if (!evaluator.ExprInit(kVariableCapacity)) {
        code = -1;
        return false;
    }
    // x is the first variable added and so gets index 0, the one the evaluation loops set.
    evaluator.ExprAddVariable("x", 0.0);
    evaluator.ExprCompile(text, program);
    code = evaluator.ExprError();
    // An execution error while compiling comes from a number out of range, such as 1e999. The
    // program is complete all the same, so it is accepted; code keeps the error for the caller
    // while the evaluator's own is reset.
    if (code != kExprNoErrors && code != kExprExecutionError) {
        evaluator.ExprRelease();
        return false;
    }
    evaluator.ExprResetError();
    return true;
}
}  // namespace

int curveLevel(double y) {
    if (std::isnan(y) || y <= 0.0)
        return 0;
    // Large values and infinity leave here, before the conversion to int, which could not hold
    // them.
    if (y >= 2.0)
        return 255;
    // The rounded product and its exact remainder: a product that rounded up onto an integer
    // truncates to the integer below.
    const double p = y * 255.0;
    // Take point 1 of the function x: the double nearest 1/255 lies slightly below it, the product
    // rounds to exactly 1.0, and the negative remainder brings the level down to 0.
    const double remainder = std::fma(y, 255.0, -p);
    int level = int(p);
    if (double(level) == p && remainder < 0.0)
        --level;
    return level < 0 ? 0 : level > 255 ? 255 : level;
}

bool CurveEditor::ComputeCurveFromFunction(std::string text) {
    ExprProgram program{};
    int code = kExprNoErrors;
    if (!prepare(evaluator_, text, program, code)) {
        if (code < 0)
            reportNoMemory();
        else
            showWarning("%s", ExpressionEvaluator::ExprErrorText(code));
        return false;
    }
    ChannelTable& curve = currentCurve();
    for (int i = 0; i < 256; ++i) {
        evaluator_.ExprSetVariable(0, double(i) / 255.0);
        const double y = evaluator_.ExprEvaluate(program);
        code = evaluator_.ExprError();
        // Part of the curve may already be overwritten here, so it is reset as a whole rather than
        // left half old and half new.
        if (code != kExprNoErrors) {
            evaluator_.ExprRelease();
            SetIdentityTable(curve);
            if (state_.lock)
                tables_.resetAll();
            changed();
            showWarning("%s", ExpressionEvaluator::ExprErrorText(code));
            return false;
        }
        curve[std::size_t(i)] = std::uint16_t(curveLevel(y));
    }
    if (state_.lock)
        shareCurrentWithAll();
    changed();
    evaluator_.ExprRelease();
    return true;
}

// Expects i and v within 0 to 255; neither is checked. Neighbours move only as far as the order
// demands: in an increasing identity curve, setting point 100 to 150 lifts entries 102 to 149 to
// 150, and setting it to 50 lowers 51 to 99 to 50.
void CurveEditor::SetCurvePoint(int i, int v) {
    ChannelTable& curve = currentCurve();
    curve[std::size_t(i)] = std::uint16_t(v);
    if (i < 255)
        curve[std::size_t(i + 1)] = std::uint16_t(v);
    // Raising entries on one side and lowering on the other, each against a running value.
    auto raise = [&](int from, int step, int c) {
        for (int k = from; k >= 0 && k <= 255; k += step) {
            // An entry that already fits becomes the new running value, so the pass also mends
            // disorder farther along.
            if (curve[std::size_t(k)] < c)
                curve[std::size_t(k)] = std::uint16_t(c);
            else
                c = curve[std::size_t(k)];
        }
    };
    auto lower = [&](int from, int step, int c) {
        for (int k = from; k >= 0 && k <= 255; k += step) {
            if (curve[std::size_t(k)] > c)
                curve[std::size_t(k)] = std::uint16_t(c);
            else
                c = curve[std::size_t(k)];
        }
    };
    if (state_.ordering == CurveOrdering::Increasing) {
        raise(i + 2, 1, v);
        lower(i - 1, -1, curve[std::size_t(i)]);
    } else if (state_.ordering == CurveOrdering::Decreasing) {
        raise(i - 1, -1, v);
        lower(i + 2, 1, curve[std::size_t(i)]);
    }
    changed();
}

void CurveEditor::setOrdering(CurveOrdering ordering) {
    state_.ordering = ordering;
    ChannelTable& curve = currentCurve();
    // Setting an end point to its own value sends the passes over the rest of the curve. From 0,
    // entry 1 takes the value of entry 0.
    if (ordering == CurveOrdering::Increasing)
        SetCurvePoint(0, curve[0]);
    else if (ordering == CurveOrdering::Decreasing)
        SetCurvePoint(255, curve[255]);
}

void CurveEditor::shareCurrentWithAll() {
    const int c = int(state_.current);
    for (int k = 0; k < 3; ++k) {
        if (k == c)
            continue;
        tables_[k] = tables_[c];
        state_.functionIndex[std::size_t(k)] = state_.functionIndex[std::size_t(c)];
        state_.useFunction[std::size_t(k)] = state_.useFunction[std::size_t(c)];
    }
}

void CurveEditor::setLock(bool on) {
    state_.lock = on;
    if (on) {
        const int c = int(state_.current);
        // Only the tables are copied here; the function choices of the other channels stay as they
        // were. Switching the lock off changes no curve.
        for (int k = 0; k < 3; ++k)
            if (k != c)
                tables_[k] = tables_[c];
        changed();
    }
}

void CurveEditor::computeSelected(const std::vector<std::string>& texts) {
    const int index = state_.functionIndex[std::size_t(state_.current)];
    // An index outside the list leaves the curve as it is.
    if (index >= 0 && index < int(texts.size()))
        ComputeCurveFromFunction(texts[std::size_t(index)]);
}

void CurveEditor::openPanel(const std::vector<std::string>& texts) {
    const std::size_t c = std::size_t(state_.current);
    if (state_.lock)
        for (std::size_t k = 0; k < 3; ++k) {
            state_.functionIndex[k] = state_.functionIndex[c];
            state_.useFunction[k] = state_.useFunction[c];
        }
    // This comes before the computation below, which under the lock copies its result to all three
    // channels.
    for (int k = 0; k < 3; ++k)
        if (!state_.useFunction[std::size_t(k)])
            SetIdentityTable(tables_[k]);
    changed();
    if (state_.useFunction[c])
        computeSelected(texts);
}

void CurveEditor::selectChannel(CurveChannel channel, const std::vector<std::string>& texts) {
    state_.current = channel;
    changed();
    if (state_.useFunction[std::size_t(channel)])
        computeSelected(texts);
}

void CurveEditor::selectFunction(int index, const std::vector<std::string>& texts) {
    state_.functionIndex[std::size_t(state_.current)] = index;
    computeSelected(texts);
}

void CurveEditor::toggleUseFunction(const std::vector<std::string>& texts) {
    const std::size_t c = std::size_t(state_.current);
    state_.useFunction[c] = !state_.useFunction[c];
    // Switching the function off keeps the curve it produced.
    if (state_.useFunction[c])
        computeSelected(texts);
    if (state_.lock)
        for (std::size_t k = 0; k < 3; ++k) {
            state_.functionIndex[k] = state_.functionIndex[c];
            state_.useFunction[k] = state_.useFunction[c];
        }
}

void CurveEditor::drawPoint(int i, int v) {
    SetCurvePoint(i, v);
    if (state_.lock)
        shareCurrentWithAll();
    state_.useFunction[std::size_t(state_.current)] = false;
}

void CurveEditor::changed() {
    if (state_.curveChanged)
        state_.curveChanged(state_.context);
}

int checkFunctionDefinition(ExpressionEvaluator& evaluator, std::string& text) {
    ExprProgram program{};
    int code = kExprNoErrors;
    if (!prepare(evaluator, text, program, code))
        return code;
    // If compiling already gave an execution error, the loop does not run and that code is
    // returned.
    for (int i = 0; i < 256 && code == kExprNoErrors; ++i) {
        evaluator.ExprSetVariable(0, double(i) / 255.0);
        evaluator.ExprEvaluate(program);
        code = evaluator.ExprError();
    }
    evaluator.ExprRelease();
    return code;
}

int compileFunctionText(ExpressionEvaluator& evaluator, std::string text) {
    ExprProgram program{};
    int code = kExprNoErrors;
    if (prepare(evaluator, text, program, code))
        evaluator.ExprRelease();
    return code;
}
