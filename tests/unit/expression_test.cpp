/*
 * Compiles formula texts into byte programs, evaluates them and checks the error codes, the
 * values, the floating-point flags and the program bytes. The tables and the run-time error tests
 * go through run(), which takes an evaluator from ExprInit through ExprAddVariable, ExprCompile
 * and ExprEvaluate to ExprRelease. ExprError() tells the result of the latest step, so it is read
 * after compiling and again after evaluating. Tests that look at variables or program bytes keep
 * an evaluator of their own and release it themselves.
 */
#include "retouch/expression.h"

#include <cfenv>
#include <cmath>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace {

struct Outcome {
    int compileCode;
    int code;  // after evaluation, when it compiled
    double value;
};

// Compiles the text with the variable x and evaluates it once.
Outcome run(const std::string& source, double x = 0.0, ExpressionEvaluator* keep = nullptr) {
    // With keep, the caller's evaluator is used and stays initialised on return, so that its
    // variables can still be read; the caller must then release it.
    ExpressionEvaluator local;
    ExpressionEvaluator& e = keep ? *keep : local;
    EXPECT_TRUE(e.ExprInit(5));
    e.ExprAddVariable("x", x);
    // ExprCompile takes the blanks out of the text it is given, so it gets a copy.
    std::string text = source;
    ExprProgram program{};
    e.ExprCompile(text, program);
    Outcome r{e.ExprError(), -1, 0.0};
    // An execution error while compiling, as from the literal 1e999, still leaves a program to
    // evaluate. After any other error code stays -1 and value 0.
    if (r.compileCode == kExprNoErrors || r.compileCode == kExprExecutionError) {
        r.value = e.ExprEvaluate(program);
        r.code = e.ExprError();
    }
    if (!keep)
        e.ExprRelease();
    return r;
}

// nested(3) is "1+(1+(1))", with the value 3. The left operands wait for the sums inside the
// parentheses, so evaluating needs as many stack places as there are ones.
std::string nested(int ones) {
    std::string s = "1";
    for (int i = 1; i < ones; ++i)
        s = "1+(" + s + ")";
    return s;
}

struct CompileCase {
    const char* text;
    int code;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// CompileCase.
void PrintTo(const CompileCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class CompileErrors : public testing::TestWithParam<CompileCase> {};

TEST_P(CompileErrors, StopWithTheirCode) {
    EXPECT_EQ(run(GetParam().text).compileCode, GetParam().code) << GetParam().text;
}

// Blanks go before the names are read, so "sin x" becomes the unknown name sinx. The last two
// names have 31 and 32 letters: 31 still passes as a name, 32 is refused with a code of its own.
INSTANTIATE_TEST_SUITE_P(Table, CompileErrors,
                         testing::Values(CompileCase{"", kExprSyntaxError}, CompileCase{"2x", kExprSyntaxError},
                                         CompileCase{".5", kExprSyntaxError}, CompileCase{"x)", kExprSyntaxError},
                                         CompileCase{"sin x", kExprUndefinedVariable},
                                         CompileCase{"sin+1", kExprUnbalancedParenthesis},
                                         CompileCase{"(x", kExprUnbalancedParenthesis},
                                         CompileCase{"log(x)", kExprCommaExpected},
                                         CompileCase{"sin(x,1)", kExprParenthesisExpected},
                                         CompileCase{"x?1", kExprSyntaxError},
                                         CompileCase{"x?1?2:3:4", kExprSyntaxError},
                                         CompileCase{"x2", kExprSyntaxError}, CompileCase{"y+1", kExprUndefinedVariable},
                                         CompileCase{"1+*2", kExprSyntaxError}, CompileCase{"!=1", kExprSyntaxError},
                                         CompileCase{"abcdefghijklmnopqrstuvwxyzabcde", kExprUndefinedVariable},
                                         CompileCase{"abcdefghijklmnopqrstuvwxyzabcdef", kExprTooLongIdentifier}));

struct ValueCase {
    const char* text;
    double x;
    double value;
};

void PrintTo(const ValueCase& c, std::ostream* os) { *os << '"' << c.text << "\" at x = " << c.x; }

class Values : public testing::TestWithParam<ValueCase> {};

TEST_P(Values, EvaluateExactly) {
    const ValueCase& c = GetParam();
    const Outcome r = run(c.text, c.x);
    ASSERT_EQ(r.compileCode, kExprNoErrors) << c.text;
    EXPECT_EQ(r.code, kExprNoErrors) << c.text;
    EXPECT_EQ(r.value, c.value) << c.text;
}

// The less usual rules, worked out: unary minus binds tighter than ^, so -x^2 at 0.5 is (-0.5)^2 =
// 0.25; ^ groups from the right, 2^(3^2) = 512; ?: groups from the left, so 1?2:3?4:5 is
// (1?2:3)?4:5 = 4. The % operator rounds its operands to whole numbers: -7.5%2 is -8%2 = 0. Values
// are compared without tolerance, so pi and e stand here with just ten decimals.
INSTANTIATE_TEST_SUITE_P(
    Table, Values,
    testing::Values(ValueCase{"SIN(X)*PI", 0.5, 3.1415926535 * std::sin(0.5)}, ValueCase{"-x^2", 0.5, 0.25},
                    ValueCase{"2^3^2", 0, 512}, ValueCase{"2*+x-1", 3, 4}, ValueCase{"1<2<3", 0, 1},
                    ValueCase{"7%2.5", 0, 1}, ValueCase{"-7%2", 0, -1}, ValueCase{"-7.5%2", 0, 0},
                    ValueCase{"log(9*x+1,10)", 1, 1}, ValueCase{"e", 0, 2.7182818284}, ValueCase{"pi", 0, 3.1415926535},
                    ValueCase{"x<=0.5", 0.5, 1}, ValueCase{"x>=0.5", 0.5, 1}, ValueCase{"x<0.5", 0.5, 0},
                    ValueCase{"x==0.5&&1", 0.5, 1}, ValueCase{"x!=0.5|0", 0.5, 0}, ValueCase{"!x", 0, 1},
                    ValueCase{"1?2:3?4:5", 0, 4}, ValueCase{"0?2:3", 0, 3},
                    ValueCase{"x<0.8?x:0.8+(x-0.8)/2", 1, 0.8 + (1 - 0.8) / 2}, ValueCase{"1 2 + 1", 0, 13},
                    ValueCase{"1.5e2+2E-1", 0, 150.0 + 0.2}, ValueCase{"abs(-3)+cosh(0)+tanh(0)", 0, 4},
                    ValueCase{"10-4-3", 0, 3}, ValueCase{"12/3/2", 0, 2}, ValueCase{"2+3*4", 0, 14}));

TEST(Expression, RunTimeErrorsEndWithZero) {
    // Both branches are evaluated: the division by zero counts although its branch is not chosen.
    Outcome r = run("x==0?0:1/x", 0);
    EXPECT_EQ(r.code, kExprDivisionByZero);
    EXPECT_EQ(r.value, 0.0);
    EXPECT_EQ(run("5%0").code, kExprDivisionByZero);
    // Rounded to a whole number, 0.5 becomes 0, so this divides by zero too.
    EXPECT_EQ(run("5%0.5").code, kExprDivisionByZero);
    EXPECT_EQ(run(nested(20)).value, 20);
    EXPECT_EQ(run(nested(20)).code, kExprNoErrors);
    // Twenty waiting values still fit on the stack; the twenty-first ends the evaluation.
    r = run(nested(21));
    EXPECT_EQ(r.code, kExprStackFull);
    EXPECT_EQ(r.value, 0.0);
}

TEST(Expression, FloatingPointFaultsAreExecutionErrorsAndDoNotLeak) {
    // Flags left by earlier code would otherwise be blamed on the evaluator at the check after the
    // loop.
    std::feclearexcept(FE_ALL_EXCEPT);
    for (const char* text : {"ln(0)", "ln(x-1)", "asin(2)", "acos(-2)", "exp(1000)", "sinh(1000)", "cotg(0)",
                             "cosec(0)", "(0-1)^0.5", "0^(0-1)", "1e308*10"}) {
        const Outcome r = run(text, 0);
        EXPECT_EQ(r.code, kExprExecutionError) << text;
        EXPECT_FALSE(std::isnan(r.value)) << text;
    }
    EXPECT_EQ(std::fetestexcept(FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO), 0);

    // The caller's own flags survive a use of the evaluator.
    std::feraiseexcept(FE_INEXACT);
    // 0.5+1 is exact in binary and raises no FE_INEXACT itself, so the flag found afterwards is
    // the one raised above.
    run("x+1", 0.5);
    EXPECT_NE(std::fetestexcept(FE_INEXACT), 0);
    std::feclearexcept(FE_ALL_EXCEPT);
    // A literal beyond double range is caught during compilation and still compiles.
    EXPECT_EQ(run("1e999").compileCode, kExprExecutionError);
    EXPECT_EQ(run("1e-999").value, 0.0);
}

TEST(Expression, AssignmentStoresAndYields) {
    ExpressionEvaluator e;
    const Outcome r = run("x=0.5", 0, &e);
    EXPECT_EQ(r.value, 0.5);
    // x was the first variable added, so its index is 0.
    EXPECT_EQ(e.variableValue(0), 0.5);
    e.ExprRelease();
}

TEST(Expression, VariableTableAndNames) {
    ExpressionEvaluator e;
    ASSERT_TRUE(e.ExprInit(5));
    // The letters leave out e, which names a constant. The variables get the indexes 0 to 4 in the
    // order they are added.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(e.ExprAddVariable(std::string(1, "abcdg"[i]) + "   ", i), i);
    EXPECT_EQ(e.ExprAddVariable("f", 0), -1);
    EXPECT_EQ(e.ExprError(), kExprTooManyVariables);
    std::string text = "A+b*C+d-G";  // names fold case, trailing blanks were removed
    ExprProgram program{};
    e.ExprCompile(text, program);
    ASSERT_EQ(e.ExprError(), kExprNoErrors);
    EXPECT_EQ(e.ExprEvaluate(program), 0 + 1 * 2 + 3 - 4);
    e.ExprRelease();
}

TEST(Expression, CompilingRemovesBlanksAndEncodesPostfix) {
    ExpressionEvaluator e;
    ASSERT_TRUE(e.ExprInit(5));
    e.ExprAddVariable("x", 0);
    std::string text = " sin ( x )\t+\n2 ";
    ExprProgram program{};
    e.ExprCompile(text, program);
    EXPECT_EQ(text, "sin(x)+2");
    // x, sin, the number 2, "+", end.
    EXPECT_EQ(program[0], kOpVariable);
    EXPECT_EQ(program[1], 0);
    EXPECT_EQ(program[2], kOpFunction);
    EXPECT_EQ(program[3], 3);
    EXPECT_EQ(program[4], kOpNumber);
    // A number takes its opcode and 8 value bytes: the opcode at 4, the value at 5 to 12, so "+"
    // follows at 13.
    EXPECT_EQ(program[5 + 7], 0x40);  // 2.0 little-endian: 00 .. 00 40
    EXPECT_EQ(program[13], '+');
    EXPECT_EQ(program[14], kOpEnd);

    text = "x=1";
    e.ExprCompile(text, program);
    // The value comes first, then '=', then the target variable. 1.0 is stored as six zero bytes,
    // F0 and 3F.
    const std::uint8_t assign[] = {kOpNumber, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, '=', kOpVariable, 0, kOpEnd};
    for (std::size_t i = 0; i < sizeof assign; ++i)
        EXPECT_EQ(program[i], assign[i]) << i;
    e.ExprRelease();
}

TEST(Expression, ProgramStaysInsideItsBuffer) {
    // 65 numbers need 65 x 9 + 64 bytes: more than the buffer holds.
    std::string text = "1";
    for (int i = 0; i < 64; ++i)
        text += "+1";
    ExpressionEvaluator e;
    ASSERT_TRUE(e.ExprInit(5));
    ExprProgram program;
    // With a known fill, the end mark found in the last byte must have been written by
    // ExprCompile.
    program.fill(0xAA);
    e.ExprCompile(text, program);
    EXPECT_EQ(e.ExprError(), kExprTooLong);
    EXPECT_EQ(program[kExprProgramBytes - 1], kOpEnd);
    // Nesting far deeper than any program could hold stops with the same code, not a crash.
    for (const char* unit : {"(", "-", "!", "+"}) {
        std::string deep;
        for (int i = 0; i < 200000; ++i)
            deep += unit;
        deep += "1";
        // The text made of "(" is unbalanced as well, but the length limit is what gets reported.
        e.ExprCompile(deep, program);
        EXPECT_EQ(e.ExprError(), kExprTooLong) << unit;
    }
    // One that fits still works.
    std::string small = text.substr(0, 2 * 58 + 1);
    e.ExprCompile(small, program);
    EXPECT_EQ(e.ExprError(), kExprNoErrors);
    EXPECT_EQ(e.ExprEvaluate(program), 59);
    e.ExprRelease();
}

TEST(Expression, ErrorTexts) {
    EXPECT_STREQ(ExpressionEvaluator::ExprErrorText(0), "Unbalanced Parenthesis");
    EXPECT_STREQ(ExpressionEvaluator::ExprErrorText(4), "Execution Error");
    EXPECT_STREQ(ExpressionEvaluator::ExprErrorText(8), "Division by Zero");
    EXPECT_STREQ(ExpressionEvaluator::ExprErrorText(10), "Expression too Long");
    EXPECT_STREQ(ExpressionEvaluator::ExprErrorText(13), "Expression too Complex");
    EXPECT_STREQ(ExpressionEvaluator::ExprErrorText(15), "No Errors");
    // The codes with a text of their own end at 15; numbers beyond either end get the fallback.
    EXPECT_STREQ(ExpressionEvaluator::ExprErrorText(16), "Unknown Error");
    EXPECT_STREQ(ExpressionEvaluator::ExprErrorText(-1), "Unknown Error");
}

}  // namespace
