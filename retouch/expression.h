#pragma once
// The expression evaluator behind the curve functions y = f(x): a text is compiled once into a
// short postfix byte program, which then runs on a 20-value stack as often as the caller wants.
// One object serves the whole program; one use runs from ExprInit to ExprRelease.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kExprProgramBytes = 590;
inline constexpr int kExprStackDepth = 20;
inline constexpr int kExprNameLength = 32;

// A compiled program: postfix opcodes ended by the byte 0.
using ExprProgram = std::array<std::uint8_t, kExprProgramBytes>;

enum ExprErrorCode : int {
    kExprUnbalancedParenthesis = 0,
    kExprCommaExpected = 1,
    kExprParenthesisExpected = 2,
    kExprTooManyVariablesInExpression = 3,
    kExprExecutionError = 4,
    kExprSyntaxError = 5,
    kExprUndefinedFunction = 6,
    kExprUndefinedVariable = 7,
    kExprDivisionByZero = 8,
    kExprOverflow = 9,
    kExprTooLong = 10,
    kExprTooComplex = 11,
    kExprTooManyVariables = 12,
    kExprStackFull = 13,
    kExprTooLongIdentifier = 14,
    kExprNoErrors = 15,
};

// Opcodes other than the operator characters themselves.
enum ExprOpcode : std::uint8_t {
    kOpEnd = 0,
    kOpVariable = 1,
    kOpFunction = 2,
    kOpNumber = 3,
};

struct ExprVariable {
    std::string name;
    double value = 0.0;
};

class ExpressionEvaluator {
public:
    // Reserves a table of the given capacity, empties it and starts catching floating-point
    // exceptions. False when the table's memory cannot be had.
    bool ExprInit(int capacity);
    // The new variable's index, or -1 with code 12 when the table is full.
    int ExprAddVariable(const std::string& name, double value);
    void ExprSetVariable(int index, double value);
    // Removes all white space from the text in place and compiles it; ExprError tells the outcome.
    // The program is always terminated, also after an error.
    void ExprCompile(std::string& text, ExprProgram& program);
    // Runs the program; 0.0 after a run-time error.
    double ExprEvaluate(const ExprProgram& program);
    int ExprError() const { return error_; }
    void ExprResetError() { error_ = kExprNoErrors; }
    static const char* ExprErrorText(int code);
    void ExprRelease();

    double variableValue(int index) const { return variables_[std::size_t(index)].value; }
    int variableCount() const { return int(variables_.size()); }
    bool isOpen() const { return open_; }

private:
    friend class ExprCompiler;
    int findVariable(const std::string& name) const;

    std::vector<ExprVariable> variables_;
    int capacity_ = 0;
    int error_ = kExprNoErrors;
    bool open_ = false;
    std::array<double, kExprStackDepth> stack_{};
    int depth_ = 0;
};
