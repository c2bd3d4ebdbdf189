/*
 * Turns a transform list into one affine matrix. parse_transform() scans the text, and wherever a
 * known function name starts, parseSvgTransformFunction() reads the arguments, builds that
 * function's matrix and moves the scan past the closing parenthesis. Text that starts no known
 * name is skipped a byte at a time, while malformed arguments of a known one throw.
 */
#include "ulvo_svgtransform.h"

#include "ulvo_svgexception.h"
#include "ulvo_svgnumber.h"

#include <cmath>
#include <cstring>

namespace agg::svg
{

namespace
{

constexpr double kSvgPi = 3.141592653589793;

double svgRadians(double degrees)
{
    return degrees / 180.0 * kSvgPi;
}

bool isSvgTransformNumberByte(char c)
{
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

// The numbers between the "(" after `p` and the next ")"; answers where the scan resumes.
const char* parseSvgTransformArgs(const char* p, double* args, int maxCount, int& count)
{
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
    {
        ++p;
    }
    const char* close = *p == '(' ? std::strchr(p, ')') : nullptr;
    if (!close)
    {
        throw exception("parse_transform_args: Invalid syntax");
    }
    count = 0;
    for (++p; p < close;)
    {
        if (!isSvgTransformNumberByte(*p))
        {
            ++p;
            continue;
        }
        const char* runEnd = p;
        while (runEnd < close && isSvgTransformNumberByte(*runEnd))
        {
            ++runEnd;
        }
        // Tested before the store: maxCount is at most 6, the size of the caller's array.
        if (count == maxCount)
        {
            throw exception("parse_transform_args: Too many arguments");
        }
        double value = 0;
        const char* stop = p;
        // Bytes outside a run only separate, and a run that reads as no number, such as a lone
        // "e", counts as 0.
        args[count++] = read_number(p, runEnd, value, stop) ? value : 0.0;
        p = runEnd;
    }
    return close + 1;
}

trans_affine svgRotation(const double* args, int count)
{
    if (count != 1 && count != 3)
    {
        throw exception("parse_rotate: Invalid number of arguments");
    }
    if (count == 1)
    {
        return trans_affine_rotation(svgRadians(args[0]));
    }
    // AGG's *= appends, so the centre goes to the origin, the turn follows and the centre goes
    // back: rotate(90 10 0) takes (20, 0) through (10, 0) and (0, 10) to (10, 10).
    trans_affine result = trans_affine_translation(-args[1], -args[2]);
    result *= trans_affine_rotation(svgRadians(args[0]));
    result *= trans_affine_translation(args[1], args[2]);
    return result;
}

// The function named at `p` applied to its arguments; false when no function starts there.
bool parseSvgTransformFunction(const char*& p, trans_affine& function)
{
    static constexpr struct
    {
        const char* name;
        int maxArgs;
        char kind;
    } kFunctions[] = {{"matrix", 6, 'm'}, {"translate", 2, 't'}, {"rotate", 3, 'r'},
                      {"scale", 2, 's'},  {"skewX", 1, 'x'},     {"skewY", 1, 'y'}};
    for (const auto& candidate : kFunctions)
    {
        const std::size_t length = std::strlen(candidate.name);
        // Only the prefix is compared: "rotated(5)" matches "rotate" and then throws, as no "("
        // follows the name.
        if (std::strncmp(p, candidate.name, length) != 0)
        {
            continue;
        }
        // Zeros stand in for omitted arguments, so translate() and skewX() give the identity.
        double args[6] = {};
        int count = 0;
        p = parseSvgTransformArgs(p + length, args, candidate.maxArgs, count);
        switch (candidate.kind)
        {
        case 'm':
            if (count != 6)
            {
                throw exception("parse_matrix: Invalid number of arguments");
            }
            function = trans_affine(args[0], args[1], args[2], args[3], args[4], args[5]);
            break;
        case 't':
            function = trans_affine_translation(args[0], count == 2 ? args[1] : 0.0);
            break;
        case 'r':
            function = svgRotation(args, count);
            break;
        case 's':
            // One factor scales both axes; with none the zeros must not be used, as they would
            // collapse the picture to a point.
            function =
                count == 0 ? trans_affine() : trans_affine_scaling(args[0], count == 2 ? args[1] : args[0]);
            break;
        case 'x':
            function = trans_affine(1.0, 0.0, std::tan(svgRadians(args[0])), 1.0, 0.0, 0.0);
            break;
        default: // skewY
            function = trans_affine(1.0, std::tan(svgRadians(args[0])), 0.0, 1.0, 0.0, 0.0);
            break;
        }
        return true;
    }
    return false;
}

} // namespace

// The text must not be null; an empty one gives the identity.
trans_affine parse_transform(const char* text)
{
    trans_affine result;
    const char* p = text;
    while (*p)
    {
        trans_affine function;
        if (*p >= 'a' && *p <= 'z' && parseSvgTransformFunction(p, function))
        {
            // Premultiplying puts the newer function before those already read: with
            // "translate(10) rotate(90)" the point (1, 0) turns to (0, 1) and then moves to (10,
            // 1).
            result.premultiply(function);
        }
        else
        {
            ++p;
        }
    }
    return result;
}

} // namespace agg::svg
