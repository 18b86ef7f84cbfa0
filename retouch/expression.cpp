/*
 * Turns a formula into a postfix byte program and runs that program on a small stack of doubles.
 * ExprInit comes first, then ExprAddVariable for the names a formula may use; ExprCompile resolves
 * those names to indices, and ExprEvaluate can then run the program repeatedly with values changed
 * by ExprSetVariable. Compiler and evaluator share the byte codes, the order of kFunctions and
 * error_, which both reset at their start. A program fits only the variable list it was compiled
 * against.
 */
#include "retouch/expression.h"

#include <bit>
#include <charconv>
#include <cfenv>
#include <cmath>
#include <new>

namespace {

// A built-in function; names are matched without regard to case.
struct FunctionInfo {
    const char* name;
    // The compiler demands this many arguments and the evaluator pops as many, so the two agree
    // through this field.
    int arguments;
};
// The position is the function's code inside a program.
constexpr FunctionInfo kFunctions[] = {
    {"Log", 2}, {"Ln", 1},  {"Exp", 1},  {"Sin", 1},   {"Cos", 1},  {"Tan", 1},  {"Cotg", 1}, {"Sec", 1},
    {"Cosec", 1}, {"Atan", 1}, {"Asin", 1}, {"Acos", 1}, {"Abs", 1}, {"Sinh", 1}, {"Cosh", 1}, {"Tanh", 1},
};
constexpr int kBuiltInFunctionCount = int(std::size(kFunctions));

// Constants are looked up before variables, so a variable named e or pi cannot be reached from a
// formula.
struct ConstantInfo {
    const char* name;
    double value;
};
// Ten decimals each, as the program has always used them.
constexpr ConstantInfo kConstants[] = {{"e", 2.7182818284}, {"pi", 3.1415926535}};

// Indexed by error code, so the order is fixed; the last entry, 15, stands for success.
constexpr const char* kErrorTexts[16] = {
    "Unbalanced Parenthesis",
    "Comma expected",
    "Parenthesis expected",
    "Too many variables in expression",
    "Execution Error",
    "Syntax Error",
    "Undefined Function",
    "Undefined Variable",
    "Division by Zero",
    "Overflow",
    "Expression too Long",
    "Expression too Complex",
    "Too Many Variables",
    "Expression too Complex",
    "Too Long Identifier",
    "No Errors",
};

// The floating-point exceptions that count as an execution error.
constexpr int kCaughtExceptions = FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO;

char foldAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// Both names must end together, so "Sin" does not match "Sinh".
bool sameName(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (foldAscii(a[i]) != foldAscii(b[i]))
            return false;
    return i == a.size() && b[i] == 0;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Holds the caller's floating-point environment, runs with cleared flags and no traps, and puts
// the caller's environment back on leaving; caught() tells whether an exception was raised.
class FpGuard {
public:
    FpGuard() { std::feholdexcept(&saved_); }
    // Restoring the whole environment also drops the flags raised inside, so caught() has to be
    // asked before the guard goes out of scope.
    ~FpGuard() { std::fesetenv(&saved_); }
    // Underflow and inexact results are not in the mask: rounding in 1/3 is no error.
    bool caught() const { return std::fetestexcept(kCaughtExceptions) != 0; }

private:
    std::fenv_t saved_;
};

// Tokens: single characters stand for themselves; folded pairs get codes above 255.
enum Token : int {
    kTokEnd = 0,
    kTokEqual = 256,
    kTokNotEqual,
    kTokLessEqual,
    kTokGreaterEqual,
    kTokAnd,
    kTokOr,
};

}  // namespace

// Recursive descent, one procedure per level; the first fault stops everything.
class ExprCompiler {
public:
    ExprCompiler(ExpressionEvaluator& owner, const std::string& text, ExprProgram& program)
        : owner_(owner), text_(text), program_(program) {}

    // The top level has to use up the whole text; for "x)" it stops at the parenthesis and reports
    // a syntax error. The end code is written after a failure too, so the program is always
    // terminated.
    void run() {
        if (conditional() && pos_ != text_.size())
            fail(kExprSyntaxError);
        program_[std::min(out_, std::size_t(kExprProgramBytes - 1))] = kOpEnd;
    }

private:
    // Only the first fault is recorded, so errors that follow from it on the way out cannot
    // replace it. Returning false lets callers pass the failure up in one statement.
    bool fail(int code) {
        if (!failed_) {
            failed_ = true;
            owner_.error_ = code;
        }
        return false;
    }

    // One byte of output, keeping room for the final 0.
    bool emit(std::uint8_t byte) {
        if (out_ + 1 >= std::size_t(kExprProgramBytes))
            return fail(kExprTooLong);
        program_[out_++] = byte;
        return true;
    }
    bool emitNumber(double value) {
        if (!emit(kOpNumber))
            return false;
        // The bytes go out lowest first by shifting, whatever the machine's byte order;
        // ExprEvaluate puts them together the same way.
        std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
        for (int i = 0; i < 8; ++i)
            if (!emit(std::uint8_t(bits >> (8 * i))))
                return false;
        return true;
    }

    // Reads one operator token; 'start' remembers where it began so that it can be given back.
    int next() {
        // There is one remembered start, so back() can undo just the latest next().
        start_ = pos_;
        if (pos_ >= text_.size())
            return kTokEnd;
        const char c = text_[pos_++];
        const char d = pos_ < text_.size() ? text_[pos_] : 0;
        struct Pair { char a, b; int token; };
        static constexpr Pair kPairs[] = {
            {'=', '=', kTokEqual}, {'!', '=', kTokNotEqual}, {'<', '=', kTokLessEqual},
            {'>', '=', kTokGreaterEqual}, {'&', '&', kTokAnd}, {'|', '|', kTokOr},
        };
        // Pairs are tried before single characters; otherwise "<=" would be read as "<" followed
        // by a stray "=".
        for (const Pair& p : kPairs)
            if (c == p.a && d == p.b) {
                ++pos_;
                return p.token;
            }
        if (c == '&')
            return kTokAnd;
        if (c == '|')
            return kTokOr;
        // The unsigned cast keeps bytes above 127 from turning into negative tokens.
        return static_cast<unsigned char>(c);
    }
    void back() { pos_ = start_; }

    bool expect(int token, int code) {
        if (next() == token)
            return true;
        back();
        return fail(code);
    }

    // Writes a?b:c as a b c ?, without jumps: both branches are computed and the evaluator then
    // picks one. A fault in the branch not chosen therefore still counts. Chains group to the
    // left, so a?b:c?d:e means (a?b:c)?d:e.
    bool conditional() {
        if (!logical())
            return false;
        while (next() == '?') {
            if (!logical())
                return false;
            if (!expect(':', kExprSyntaxError) || !logical() || !emit('?'))
                return false;
        }
        back();
        return true;
    }

    // And and or share one level and group to the left: a||b&&c means (a||b)&&c. The right operand
    // is evaluated even when the left one settles the result.
    bool logical() {
        if (!relational())
            return false;
        for (;;) {
            const int t = next();
            if (t != kTokAnd && t != kTokOr)
                break;
            if (!relational() || !emit(t == kTokAnd ? '&' : '|'))
                return false;
        }
        back();
        return true;
    }

    bool relational() {
        if (!additive())
            return false;
        for (;;) {
            std::uint8_t op;
            switch (next()) {
            case kTokEqual: op = '$'; break;
            case kTokNotEqual: op = '#'; break;
            case '>': op = '>'; break;
            case '<': op = '<'; break;
            case kTokGreaterEqual: op = ';'; break;
            case kTokLessEqual: op = '"'; break;
            default: back(); return true;
            }
            if (!additive() || !emit(op))
                return false;
        }
    }

    // Emitting each operator right after its second operand groups to the left: 9-4-2 becomes 9 4
    // - 2 - and gives 3. term() works the same way for its level.
    bool additive() {
        if (!term())
            return false;
        for (;;) {
            const int t = next();
            if (t != '+' && t != '-')
                break;
            if (!term() || !emit(std::uint8_t(t)))
                return false;
        }
        back();
        return true;
    }

    bool term() {
        if (!power())
            return false;
        for (;;) {
            const int t = next();
            if (t != '*' && t != '/' && t != '%')
                break;
            if (!power() || !emit(std::uint8_t(t)))
                return false;
        }
        back();
        return true;
    }

    // All operands of a chain first, then its operators: a^b^c groups to the right.
    bool power() {
        if (!unary())
            return false;
        int count = 0;
        while (next() == '^') {
            if (!unary())
                return false;
            ++count;
        }
        back();
        // 2^3^2 is written 2 3 2 ^ ^, so the upper pair is raised first and the result is 2^9 =
        // 512.
        for (int i = 0; i < count; ++i)
            if (!emit('^'))
                return false;
        return true;
    }

    bool unary() {
        // Every level of nesting passes here. A text nested deeper than the program buffer is
        // long could never fit it, and must not exhaust the machine stack either.
        struct Depth {
            int& d;
            // Counting in a constructor and destructor keeps depth_ right on every return path
            // below.
            explicit Depth(int& depth) : d(++depth) {}
            ~Depth() { --d; }
        } depth(depth_);
        if (depth_ > kExprProgramBytes)
            return fail(kExprTooLong);
        const int t = next();
        switch (t) {
        case '!': return unary() && emit('!');
        // The sign binds tighter than ^ because power() takes its operands from here: -2^2 becomes
        // 2 ~ 2 ^ and gives 4. The separate code ~ keeps negation apart from subtraction.
        case '-': return unary() && emit('~');
        case '+': return conditional();
        case '(': return conditional() && expect(')', kExprUnbalancedParenthesis);
        default: break;
        }
        if (t < 256 && isDigit(char(t))) {
            // number() and identifier() read from pos_, so the first character has to be given
            // back.
            back();
            return number();
        }
        if (t < 256 && isLetter(char(t))) {
            back();
            return identifier();
        }
        back();
        return fail(kExprSyntaxError);
    }

    bool number() {
        const std::size_t begin = pos_;
        auto digits = [&] {
            while (pos_ < text_.size() && isDigit(text_[pos_]))
                ++pos_;
        };
        digits();
        // The point is taken only with a digit behind it, and likewise an exponent letter below.
        // In "2." or "2e" the rest stays in the text and ends as a syntax error.
        if (pos_ + 1 < text_.size() && text_[pos_] == '.' && isDigit(text_[pos_ + 1])) {
            ++pos_;
            digits();
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            std::size_t p = pos_ + 1;
            if (p < text_.size() && (text_[p] == '+' || text_[p] == '-'))
                ++p;
            if (p < text_.size() && isDigit(text_[p])) {
                pos_ = p;
                digits();
            }
        }
        double value = 0.0;
        auto result = std::from_chars(text_.data() + begin, text_.data() + pos_, value);
        if (result.ec == std::errc::result_out_of_range) {
            // Beyond the range of a double: a negative exponent gives 0, anything else overflows.
            const std::string token = text_.substr(begin, pos_ - begin);
            const std::size_t e = token.find_first_of("eE");
            const bool tiny = e != std::string::npos && e + 1 < token.size() && token[e + 1] == '-';
            value = tiny ? 0.0 : HUGE_VAL;
            // The raised flag reaches the guard in ExprCompile, which turns it into an execution
            // error: 1e400 fails to compile, while 1e-400 compiles as 0.
            if (!tiny)
                std::feraiseexcept(FE_OVERFLOW);
        }
        return emitNumber(value);
    }

    // Digits are not part of a name, so x1 reads as x followed by a leftover 1. The lookup order
    // is functions, constants, variables; a variable named like a function is hidden by it.
    bool identifier() {
        const std::size_t begin = pos_;
        while (pos_ < text_.size() && (isLetter(text_[pos_]) || text_[pos_] == '_'))
            ++pos_;
        if (pos_ - begin >= std::size_t(kExprNameLength))
            return fail(kExprTooLongIdentifier);
        const std::string name = text_.substr(begin, pos_ - begin);

        for (int code = 0; code < kBuiltInFunctionCount; ++code) {
            if (!sameName(name, kFunctions[code].name))
                continue;
            if (!expect('(', kExprUnbalancedParenthesis))
                return false;
            for (int a = 0; a < kFunctions[code].arguments; ++a) {
                if (!conditional())
                    return false;
                const bool last = a + 1 == kFunctions[code].arguments;
                // The closing token depends on the position: in Log(8,2) a comma must follow the 8
                // and a parenthesis the 2.
                if (!expect(last ? ')' : ',', last ? kExprParenthesisExpected : kExprCommaExpected))
                    return false;
            }
            return emit(kOpFunction) && emit(std::uint8_t(code));
        }
        for (const ConstantInfo& c : kConstants)
            if (sameName(name, c.name))
                return emitNumber(c.value);

        const int index = owner_.findVariable(name);
        if (index < 0)
            return fail(kExprUndefinedVariable);
        if (next() == '=')
            return conditional() && emit('=') && emit(kOpVariable) && emit(std::uint8_t(index));
        back();
        return emit(kOpVariable) && emit(std::uint8_t(index));
    }

    ExpressionEvaluator& owner_;
    const std::string& text_;
    ExprProgram& program_;
    std::size_t pos_ = 0, start_ = 0, out_ = 0;
    int depth_ = 0;
    bool failed_ = false;
};

// Drops the earlier variables even when it then fails, so indices handed out before are void.
bool ExpressionEvaluator::ExprInit(int capacity) {
    variables_.clear();
    if (capacity < 0)
        return false;
    try {
        variables_.reserve(std::size_t(capacity));
    } catch (const std::bad_alloc&) {
        return false;
    }
    capacity_ = capacity;
    error_ = kExprNoErrors;
    open_ = true;
    return true;
}

// The returned index is what ExprSetVariable expects and what compiled programs contain; -1 means
// the capacity is used up. Names are not checked for duplicates, and findVariable returns the
// first match.
int ExpressionEvaluator::ExprAddVariable(const std::string& name, double value) {
    if (int(variables_.size()) >= capacity_) {
        error_ = kExprTooManyVariables;
        return -1;
    }
    std::string kept = name.substr(0, kExprNameLength);
    while (!kept.empty() && kept.back() == ' ')
        kept.pop_back();
    variables_.push_back({kept, value});
    return int(variables_.size()) - 1;
}

void ExpressionEvaluator::ExprSetVariable(int index, double value) {
    if (index >= 0 && index < int(variables_.size()))
        variables_[std::size_t(index)].value = value;
}

int ExpressionEvaluator::findVariable(const std::string& name) const {
    for (std::size_t i = 0; i < variables_.size(); ++i)
        if (sameName(name, variables_[i].name.c_str()))
            return int(i);
    return -1;
}

void ExpressionEvaluator::ExprCompile(std::string& text, ExprProgram& program) {
    // The caller's text is changed, and blanks vanish inside numbers and names as well: "1 2" is
    // compiled as 12.
    std::erase_if(text, isBlank);
    error_ = kExprNoErrors;
    program.fill(0);
    FpGuard guard;
    ExprCompiler(*this, text, program).run();
    // A syntax fault takes precedence; the floating-point flags are consulted only when the text
    // itself compiled.
    if (error_ == kExprNoErrors && guard.caught())
        error_ = kExprExecutionError;
}

namespace {
// The case numbers are positions in kFunctions and must move with it. A pole such as Cotg(0)
// computes 1/0 here, which raises a flag and ends as an execution error, not as a division by
// zero.
double callFunction(int code, const double* args) {
    const double a = args[0];
    switch (code) {
    // The second argument is the base: Log(8,2) is 3, up to rounding.
    case 0: return std::log(a) / std::log(args[1]);
    case 1: return std::log(a);
    case 2: return std::exp(a);
    case 3: return std::sin(a);
    case 4: return std::cos(a);
    case 5: return std::tan(a);
    case 6: return 1.0 / std::tan(a);
    case 7: return 1.0 / std::cos(a);
    case 8: return 1.0 / std::sin(a);
    case 9: return std::atan(a);
    case 10: return std::asin(a);
    case 11: return std::acos(a);
    case 12: return std::fabs(a);
    case 13: return std::sinh(a);
    case 14: return std::cosh(a);
    default: return std::tanh(a);
    }
}

// floor() taken as a signed 16-bit integer; values beyond that range saturate.
int floorToInt16(double v) {
    const double f = std::floor(v);
    // Written as a negated comparison so that a NaN, for which every ordering test is false, also
    // ends here and never reaches the cast to int.
    if (!(f >= -32768.0))
        return -32768;
    if (f > 32767.0)
        return 32767;
    return int(f);
}
}  // namespace

double ExpressionEvaluator::ExprEvaluate(const ExprProgram& program) {
    error_ = kExprNoErrors;
    depth_ = 0;
    // The result is read from this slot, so a program that pushes nothing gives 0.
    stack_[0] = 0.0;
    FpGuard guard;

    auto push = [&](double v) {
        // A full stack is reported through error_, and the callers that load values then leave
        // with 0.
        if (depth_ >= kExprStackDepth) {
            error_ = kExprStackFull;
            return false;
        }
        stack_[std::size_t(depth_++)] = v;
        return true;
    };
    // An empty stack yields 0 instead of reading below the array.
    auto pop = [&]() { return depth_ > 0 ? stack_[std::size_t(--depth_)] : 0.0; };
    auto stop = [&](int code) {
        error_ = code;
        return 0.0;
    };

    constexpr std::size_t n = kExprProgramBytes;
    for (std::size_t pc = 0; pc < n;) {
        const std::uint8_t op = program[pc++];
        switch (op) {
        case kOpEnd:
            // Inside the switch a break would leave only the switch, so the loop is ended by
            // moving pc to its limit.
            pc = n;
            continue;
        case kOpVariable: {
            // When the operand byte would lie past the buffer, an index that fails the next test
            // takes its place.
            const std::size_t index = pc < n ? program[pc++] : variables_.size();
            if (index >= variables_.size())
                return stop(kExprUndefinedVariable);
            if (!push(variables_[index].value))
                return 0.0;
            continue;
        }
        case kOpFunction: {
            const int code = pc < n ? program[pc++] : kBuiltInFunctionCount;
            if (code >= kBuiltInFunctionCount)
                continue;
            double args[2] = {0.0, 0.0};
            // The last argument lies on top of the stack, so the array is filled from the end.
            for (int a = kFunctions[code].arguments - 1; a >= 0; --a)
                args[a] = pop();
            if (!push(callFunction(code, args)))
                return 0.0;
            continue;
        }
        case kOpNumber: {
            if (pc + 8 > n)
                return stop(kExprSyntaxError);
            std::uint64_t bits = 0;
            for (int i = 0; i < 8; ++i)
                bits |= std::uint64_t(program[pc + std::size_t(i)]) << (8 * i);
            pc += 8;
            if (!push(std::bit_cast<double>(bits)))
                return 0.0;
            continue;
        }
        // The results of push are ignored from here on because these operators pop first, which
        // leaves room for the one value they put back.
        case '!': push(pop() == 0.0 ? 1.0 : 0.0); continue;
        case '~': push(-pop()); continue;
        case '?': {
            const double second = pop(), first = pop(), condition = pop();
            push(condition != 0.0 ? first : second);
            continue;
        }
        case '=': {
            const double v = pop();
            // The variable code is only looked at; pc stays in front of it so that the next round
            // pushes the stored value.
            if (pc + 1 < n && program[pc] == kOpVariable && program[pc + 1] < variables_.size())
                variables_[program[pc + 1]].value = v;
            continue;
        }
        default: break;
        }

        double result;
        switch (op) {
        case '+': case '-': case '*': case '/': case '%': case '^':
        case '$': case '#': case '>': case '<': case ';': case '"':
        case '&': case '|': {
            // The right operand was pushed last and comes off first; swapping the two would
            // reverse subtraction, division and the comparisons.
            const double right = pop(), left = pop();
            switch (op) {
            case '+': result = left + right; break;
            case '-': result = left - right; break;
            case '*': result = left * right; break;
            case '^': result = std::pow(left, right); break;
            case '/':
                // Tested beforehand so that the error names the division; otherwise the flag would
                // surface only as a general execution error.
                if (right == 0.0)
                    return stop(kExprDivisionByZero);
                result = left / right;
                break;
            case '%': {
                // A divisor whose floor is 0 cannot divide either.
                const int d = floorToInt16(right);
                if (right == 0.0 || d == 0)
                    return stop(kExprDivisionByZero);
                // Both sides are floored before the integer remainder, whose sign follows the left
                // side: 7.9 % 2.5 is 7 % 2 = 1, and -7.5 % 3 is -8 % 3 = -2.
                result = double(floorToInt16(left) % d);
                break;
            }
            case '$': result = left == right; break;
            case '#': result = left != right; break;
            case '>': result = left > right; break;
            case '<': result = left < right; break;
            case ';': result = left >= right; break;
            case '"': result = left <= right; break;
            case '&': result = (left != 0.0 && right != 0.0); break;
            default: result = (left != 0.0 || right != 0.0); break;
            }
            push(result);
            continue;
        }
        default: continue;  // any other byte is skipped
        }
    }

    const double value = stack_[0];
    // The flags are examined once, after the last step, so evaluation runs on past an overflow.
    // The returned value may then be infinite, while a NaN is replaced by 0; the error code, not
    // the value, tells success.
    if (guard.caught() || std::isnan(value)) {
        error_ = kExprExecutionError;
        return std::isnan(value) ? 0.0 : value;
    }
    return value;
}

const char* ExpressionEvaluator::ExprErrorText(int code) {
    if (code < 0 || code > 15)
        return "Unknown Error";
    return kErrorTexts[code];
}

// With the capacity at 0, ExprAddVariable answers -1 until ExprInit is called again.
void ExpressionEvaluator::ExprRelease() {
    variables_.clear();
    variables_.shrink_to_fit();
    capacity_ = 0;
    open_ = false;
}
