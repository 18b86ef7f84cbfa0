#pragma once
// The logic of the interactive RGB curves: curves computed from a function y = f(x) with the
// expression evaluator, hand-set points kept in order, and the lock that holds all three equal.
// The curves are the program's ChannelTables.

#include <array>
#include <string>
#include <vector>

#include "retouch/channel_tables.h"
#include "retouch/expression.h"

enum class CurveChannel { Red = 0, Green = 1, Blue = 2 };
enum class CurveOrdering { None, Increasing, Decreasing };

struct CurvePanelState {
    CurveChannel current = CurveChannel::Red;
    CurveOrdering ordering = CurveOrdering::Increasing;
    bool lock = true;
    // The choices per channel (copied from and back to the settings by the panel).
    std::array<int, 3> functionIndex{};
    std::array<bool, 3> useFunction{};
    // Called after every change of a curve so that the panel can redraw it.
    void (*curveChanged)(void* context) = nullptr;
    void* context = nullptr;
};

class CurveEditor {
public:
    CurveEditor(ChannelTables& tables, ExpressionEvaluator& evaluator, CurvePanelState& state)
        : tables_(tables), evaluator_(evaluator), state_(state) {}

    ChannelTable& currentCurve() { return tables_[int(state_.current)]; }

    // Fills the current channel's curve from the text. A compile error leaves the curve; an
    // evaluation error makes it the identity. Both are shown as a warning; false on any error.
    bool ComputeCurveFromFunction(std::string text);
    // Sets point i (and i + 1) to v and applies the ordering.
    void SetCurvePoint(int i, int v);
    // A new ordering brings the current curve into it.
    void setOrdering(CurveOrdering ordering);
    // With the lock on: the current curve and choices go to the other two channels.
    void shareCurrentWithAll();
    void setLock(bool on);

    // The panel's other actions; texts is its function list.
    // Opening: with the lock on the current choices go to all three; a channel not using a
    // function gets the identity; the current channel's function is computed when it uses one.
    void openPanel(const std::vector<std::string>& texts);
    void selectChannel(CurveChannel channel, const std::vector<std::string>& texts);
    void selectFunction(int index, const std::vector<std::string>& texts);
    void toggleUseFunction(const std::vector<std::string>& texts);
    // A point drawn with the mouse: set, shared under the lock, and the function given up.
    void drawPoint(int i, int v);

private:
    void computeSelected(const std::vector<std::string>& texts);

    void changed();

    ChannelTables& tables_;
    ExpressionEvaluator& evaluator_;
    CurvePanelState& state_;
};

// The level of a function value: the integer part of y x 255 formed without rounding, limited to
// 0...255 (so a y just below k / 255 gives k - 1).
int curveLevel(double y);

// The Edit Function Definition check: the text compiles (code 15 or 4) and evaluates without
// error at all 256 points. Returns 15, or the first error code met, or -1 without memory for
// the evaluator. The text loses its blanks.
int checkFunctionDefinition(ExpressionEvaluator& evaluator, std::string& text);
// Only the compilation of that check: 15 or 4 when the text can be used, else its code (-1
// without memory for the evaluator).
int compileFunctionText(ExpressionEvaluator& evaluator, std::string text);

// The graph control of W x H pixels: where a curve point is drawn, and which point a mouse
// position reads as (false when it lies outside 0...255 on either axis).
struct CurveGraph {
    int width, height;
    void pointOf(int i, int v, int& x, int& y) const {
        x = i * (width - 1) / 255;
        y = (height - 1) - v * (height - 1) / 255;
    }
    bool levelAt(int x, int y, int& i, int& v) const {
        if (width < 2 || height < 2)
            return false;
        i = x * 255 / (width - 1);
        v = ((height - 1) - y) * 255 / (height - 1);
        return i >= 0 && i <= 255 && v >= 0 && v <= 255;
    }
};
