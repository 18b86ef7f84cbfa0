/*
 * Checks the colour curves, which are tables of 256 levels for red, green and blue. A curve comes
 * from a formula evaluated over x from 0 to 1 or from points set by hand, and the ordering then
 * decides how the neighbouring levels follow a point. The editor works on the tables and panel
 * state that the fixture owns, so tests set the state directly, call the editor and read the
 * tables. While the lock is on, a computed or drawn curve and the channel's choices are shared by
 * the three channels.
 */
#include "retouch/curves.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

class Curves : public testing::Test {
protected:
    HostFixture fixture;
    ChannelTables tables;
    ExpressionEvaluator evaluator;
    // Tests that set neither rely on the starting state having the lock on and red as the current
    // channel.
    CurvePanelState state;
    // Members are built in the order of declaration, so the editor must come after the three
    // objects it is given.
    CurveEditor editor{tables, evaluator, state};

    bool nonDecreasing(const ChannelTable& t) {
        for (int i = 1; i < 256; ++i)
            if (t[std::size_t(i)] < t[std::size_t(i - 1)])
                return false;
        return true;
    }
};

TEST_F(Curves, IdentityFunctionTruncatesBelowTheExactQuotient) {
    ASSERT_TRUE(editor.ComputeCurveFromFunction("x"));
    // The formula x does not give the exact identity: 2 becomes 1 and 85 becomes 84, while 51 and
    // 127 keep their level. Rounding to the nearest level would break these pairs.
    const std::pair<int, int> levels[] = {{0, 0}, {1, 0}, {2, 1}, {51, 51}, {85, 84}, {127, 127}, {128, 127}, {255, 255}};
    for (const auto& [i, level] : levels)
        EXPECT_EQ(tables.red[std::size_t(i)], level) << i;
}

TEST_F(Curves, FunctionExamples) {
    // At 128 the value is (128 / 255)^2 * 255, about 64.25, cut to 64.
    ASSERT_TRUE(editor.ComputeCurveFromFunction("x^2"));
    EXPECT_EQ(tables.red[128], 64);
    // The second argument is the base: log of 1 gives level 0 and log of 10 gives 255.
    ASSERT_TRUE(editor.ComputeCurveFromFunction("log(9*x+1,10)"));
    EXPECT_EQ(tables.red[0], 0);
    EXPECT_EQ(tables.red[255], 255);
    // From 128 on, 2 * 128 / 255 is already above 1, so the level is held at 255.
    ASSERT_TRUE(editor.ComputeCurveFromFunction("2*x"));
    for (int i = 128; i < 256; ++i)
        EXPECT_EQ(tables.red[std::size_t(i)], 255);
    ASSERT_TRUE(editor.ComputeCurveFromFunction("0-x"));
    EXPECT_EQ(tables.red[200], 0);
    // Lock on: all three channels share the curve and the choices.
    state.functionIndex[0] = 3;
    state.useFunction[0] = true;
    ASSERT_TRUE(editor.ComputeCurveFromFunction("x^2"));
    EXPECT_EQ(tables.green, tables.red);
    EXPECT_EQ(tables.blue, tables.red);
    EXPECT_EQ(state.functionIndex[2], 3);
    EXPECT_TRUE(state.useFunction[1]);
    EXPECT_TRUE(fixture.host.messages.empty());
}

TEST_F(Curves, ErrorsAreShownAndLeaveOrResetTheCurve) {
    state.lock = false;
    ASSERT_TRUE(editor.ComputeCurveFromFunction("x^2"));
    const ChannelTable squared = tables.red;
    // A compile error keeps the curve.
    EXPECT_FALSE(editor.ComputeCurveFromFunction("log(x)"));
    EXPECT_EQ(tables.red, squared);
    EXPECT_EQ(fixture.host.lastText(), "Comma expected");
    // An evaluation error at x = 0 makes it the identity.
    EXPECT_FALSE(editor.ComputeCurveFromFunction("1/x"));
    EXPECT_EQ(fixture.host.lastText(), "Division by Zero");
    // The reset gives each index its own level, unlike the computed formula x, which gives 84 at
    // 85.
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(tables.red[std::size_t(i)], i);
    // Domain errors end as execution errors, never as a level made of a not-a-number.
    EXPECT_FALSE(editor.ComputeCurveFromFunction("ln(x)"));
    EXPECT_EQ(fixture.host.lastText(), "Execution Error");
    EXPECT_FALSE(evaluator.isOpen());

    // Converting an infinity or a not-a-number to an integer is undefined in C++, so curveLevel
    // has to settle these values before the conversion.
    EXPECT_EQ(curveLevel(std::numeric_limits<double>::infinity()), 255);
    EXPECT_EQ(curveLevel(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(curveLevel(-3.0), 0);
}

TEST_F(Curves, EditDialogCheck) {
    // The text is passed by reference and comes back without its blanks.
    std::string text = " x ^ 2 ";
    EXPECT_EQ(checkFunctionDefinition(evaluator, text), kExprNoErrors);
    EXPECT_EQ(text, "x^2");
    // This compiles, so the check has to evaluate the function as well.
    text = "1/x";
    EXPECT_EQ(checkFunctionDefinition(evaluator, text), kExprDivisionByZero);
    text = "x)";
    EXPECT_EQ(checkFunctionDefinition(evaluator, text), kExprSyntaxError);
    // The argument leaves the range of asin once x is above 0.5, so trying x = 0 alone would miss
    // the error.
    text = "asin(2*x)";
    EXPECT_EQ(checkFunctionDefinition(evaluator, text), kExprExecutionError);
}

TEST_F(Curves, IncreasingOrderingLowersTheLeftAndRaisesTheRight) {
    state.ordering = CurveOrdering::Increasing;
    // A point sets its own index and the next one. Levels to the left that are above 40 drop to
    // 40; those from 130 on are higher already and stay.
    editor.SetCurvePoint(128, 40);
    EXPECT_EQ(tables.red[128], 40);
    EXPECT_EQ(tables.red[129], 40);
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(tables.red[std::size_t(i)], std::min(i, 40)) << i;
    for (int i = 130; i < 256; ++i)
        EXPECT_EQ(tables.red[std::size_t(i)], i) << i;
    EXPECT_TRUE(nonDecreasing(tables.red));
    editor.SetCurvePoint(10, 250);
    EXPECT_TRUE(nonDecreasing(tables.red));
    EXPECT_EQ(tables.red[200], 250);
    EXPECT_EQ(tables.red[9], 9);
}

TEST_F(Curves, DecreasingOnAnIncreasingCurveMakesItConstant) {
    // The result is 255 and not 0 because each level is raised to the highest one on its right,
    // which is the 255 at the end.
    editor.setOrdering(CurveOrdering::Decreasing);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(tables.red[std::size_t(i)], 255);
    // Only the current curve is brought into order.
    EXPECT_EQ(tables.green[10], 10);

    tables.resetAll();
    state.ordering = CurveOrdering::Decreasing;
    editor.SetCurvePoint(100, 50);
    // Going left the running value becomes 99 at once, so everything to the left is raised to it.
    EXPECT_EQ(tables.red[99], 99);
    EXPECT_EQ(tables.red[0], 99);
    EXPECT_EQ(tables.red[150], 50);  // lowered on the right
    for (int i = 1; i < 256; ++i)
        EXPECT_LE(tables.red[std::size_t(i)], tables.red[std::size_t(i - 1)]);
}

TEST_F(Curves, NoOrderingSetsOnlyThePointPair) {
    state.ordering = CurveOrdering::None;
    // Index 255 has no right neighbour, so the pair shrinks to the point itself.
    editor.SetCurvePoint(255, 0);
    EXPECT_EQ(tables.red[255], 0);
    EXPECT_EQ(tables.red[254], 254);
    editor.SetCurvePoint(5, 200);
    EXPECT_EQ(tables.red[5], 200);
    EXPECT_EQ(tables.red[6], 200);
    EXPECT_EQ(tables.red[7], 7);
}

TEST_F(Curves, LockCopiesTheCurrentCurve) {
    state.lock = false;
    state.current = CurveChannel::Green;
    ASSERT_TRUE(editor.ComputeCurveFromFunction("1-x"));
    EXPECT_EQ(tables.red[0], 0);
    // Turning the lock on spreads the current channel, here green, so red takes 255 at index 0 in
    // place of its 0.
    editor.setLock(true);
    EXPECT_EQ(tables.red, tables.green);
    EXPECT_EQ(tables.blue, tables.green);
    EXPECT_EQ(tables.red[0], 255);
}

}  // namespace

namespace {

TEST_F(Curves, OpeningResetsHandDrawnCurvesAndComputesTheCurrentFunction) {
    const std::vector<std::string> texts = {"x", "x^2", "1-x"};
    state.lock = false;
    state.useFunction = {true, false, true};
    state.functionIndex = {1, 0, 2};
    tables.green.fill(7);
    tables.blue.fill(9);  // uses a function, but is not current: kept until selected
    // Red is current and gets x^2. Green uses no function, so its 7s are replaced by the identity.
    editor.openPanel(texts);
    EXPECT_EQ(tables.red[128], 64);
    EXPECT_EQ(tables.green[100], 100);
    EXPECT_EQ(tables.blue[100], 9);
    editor.selectChannel(CurveChannel::Blue, texts);
    EXPECT_EQ(tables.blue[0], 255);

    // With the lock on, the current channel's choices go to all three.
    state.lock = true;
    state.current = CurveChannel::Red;
    editor.openPanel(texts);
    EXPECT_EQ(state.functionIndex[2], 1);
    EXPECT_EQ(tables.blue, tables.red);
}

TEST_F(Curves, DrawingGivesUpTheFunctionAndIsSharedUnderTheLock) {
    state.useFunction = {true, true, true};
    editor.drawPoint(100, 10);
    EXPECT_FALSE(state.useFunction[0]);
    EXPECT_EQ(tables.green, tables.red);
    // Index 50 was above 10 and lies left of the point, so the ordering lowered it, and the lock
    // carried it to blue.
    EXPECT_EQ(tables.blue[50], 10);

    const std::vector<std::string> texts = {"x^2"};
    // The function index is still 0, which picks x^2 from the list.
    editor.toggleUseFunction(texts);
    EXPECT_TRUE(state.useFunction[2]);
    EXPECT_EQ(tables.red[128], 64);
    EXPECT_EQ(tables.blue[128], 64);
}

TEST(CurveGraph, MapsPointsBothWays) {
    const CurveGraph graph{256, 128};
    int x, y, i, v;
    // Screen rows count downwards, so level 255 lies on row 0 and level 0 on row 127.
    graph.pointOf(255, 255, x, y);
    EXPECT_EQ(x, 255);
    EXPECT_EQ(y, 0);
    graph.pointOf(0, 0, x, y);
    EXPECT_EQ(y, 127);
    ASSERT_TRUE(graph.levelAt(128, 64, i, v));
    EXPECT_EQ(i, 128);
    // Row 64 is 127 - 64 = 63 rows above the bottom, which gives level 126 after integer division.
    EXPECT_EQ(v, 63 * 255 / 127);
    // Positions outside the graph are refused, not moved to its border.
    EXPECT_FALSE(graph.levelAt(300, 10, i, v));
    EXPECT_FALSE(graph.levelAt(10, -5, i, v));
}

}  // namespace
