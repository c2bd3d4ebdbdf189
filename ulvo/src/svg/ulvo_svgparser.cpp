/*
 * Turns tokenizer events into calls on a path_renderer. A start tag is not acted on when its name
 * arrives: name and attributes are kept as ranges into m_text until a following event, such as
 * text, a comment or another tag, makes start_element() act on them. startElementNamed() then
 * hands the element to the reader for groups, paths, shapes, gradients or stops, and properties
 * land in the renderer's current attribute level. Values needed as terminated strings share one
 * scratch buffer, so only one such pointer may be in use at a time.
 */
#include "ulvo_svgparser.h"

#include "ulvo_svgcolours.h"
#include "ulvo_svgexception.h"
#include "ulvo_svgnumber.h"
#include "ulvo_svgpathrenderer.h"
#include "ulvo_svgtransform.h"

#include <agg_rounded_rect.h>

#include <algorithm>

namespace agg::svg
{

namespace
{

constexpr std::string_view kSvgByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kSvgDoctype = "<!DOCTYPE";

// The four white space characters of XML. std::isspace would also take form feeds and depend on
// the locale.
bool isSvgBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Only the view shrinks, so the result still points into the caller's text. A text of blanks alone
// ends up empty, which the empty() tests catch before front() or back() is read.
std::string_view trimSvgBlanks(std::string_view text)
{
    while (!text.empty() && isSvgBlank(text.front()))
    {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSvgBlank(text.back()))
    {
        text.remove_suffix(1);
    }
    return text;
}

// Past the end of the quoted text opened at `at`, or the end of the text.
std::size_t skipSvgQuoted(std::string_view text, std::size_t at)
{
    // The close must be the same character that opened, so an apostrophe within double quotes does
    // not end the text. With quotes at 10 and 13 the result is 14.
    const std::size_t close = text.find(text[at], at + 1);
    return close == std::string_view::npos ? text.size() : close + 1;
}

// The end of the document type declaration at `start`, internal subset included: the tokenizer
// would end it at the first ">" of the subset and reject the rest of the document.
std::size_t svgDoctypeEnd(std::string_view text, std::size_t start)
{
    // For svg [<!ENTITY a "b">]> the bracket sets the flag, the first ">" is passed as part of the
    // subset, "]" clears the flag and the last ">" ends the declaration.
    bool inSubset = false;
    for (std::size_t i = start + kSvgDoctype.size(); i < text.size();)
    {
        const char c = text[i];
        if (c == '"' || c == '\'')
        {
            // Quoted text is passed whole inside and outside the subset, so a bracket or ">" in an
            // entity value or identifier does not count.
            i = skipSvgQuoted(text, i);
        }
        else if (inSubset && text.compare(i, 4, "<!--") == 0)
        {
            // An apostrophe or bracket in a comment would otherwise open a quote or change the
            // subset state. Searching from i + 4 keeps the opening dashes from serving as the
            // closing ones.
            const std::size_t close = text.find("-->", i + 4);
            i = close == std::string_view::npos ? text.size() : close + 3;
        }
        else if (c == '[' || c == ']')
        {
            inSubset = c == '[';
            ++i;
        }
        else if (c == '>' && !inSubset)
        {
            return i + 1;
        }
        else
        {
            ++i;
        }
    }
    // An unfinished declaration takes the rest of the text, which also ends the loop in parse().
    return text.size();
}

} // namespace

parser::parser(path_renderer& renderer) : m_renderer(renderer) {}

void parser::parse(std::string_view text)
{
    // The ranges the handlers store are offsets into this view, so it has to be set before the
    // first feed.
    m_text = text;
    ulvo::XmlTokenizer tokenizer(*this);
    // A byte-order mark would be rejected before the first tag and leave the picture empty.
    std::size_t position = text.substr(0, 3) == kSvgByteOrderMark ? 3 : 0;
    while (position < text.size())
    {
        // The text is fed in pieces that stop before each possible declaration: only after the
        // tokenizer has consumed what precedes can it tell whether that place lies between markup.
        const std::size_t doctype = text.find(kSvgDoctype, position);
        const std::size_t until = doctype == std::string_view::npos ? text.size() : doctype;
        if (!feed(tokenizer, position, until))
        {
            break;
        }
        position = until;
        if (doctype == std::string_view::npos)
        {
            break;
        }
        if (tokenizer.betweenMarkup())
        {
            position = svgDoctypeEnd(text, doctype);
        }
        else
        {
            // Inside a comment or a value the bytes are no declaration.
            if (!feed(tokenizer, position, position + kSvgDoctype.size()))
            {
                break;
            }
            // Stepping over the keyword keeps the next find() from returning the same place again,
            // which would never end.
            position += kSvgDoctype.size();
        }
    }
    // A document cut off inside a gradient would leave its table unbuilt.
    if (m_renderer.current_gradient())
    {
        m_renderer.EndGradient();
    }
}

bool parser::feed(ulvo::XmlTokenizer& tokenizer, std::size_t begin, std::size_t end)
{
    const char* data = m_text.data();
    // The third argument is the position of the first byte, so reported ranges count from the
    // start of the document although it arrives in pieces. A smaller count than was offered makes
    // parse() stop.
    return tokenizer.feed(data + begin, data + end, begin) == end - begin;
}

bool parser::startTag(std::size_t name, std::size_t nameEnd, const ulvo::XmlAttributeRange* attributes,
                      std::size_t count, bool empty)
{
    // Must come before the attributes are added: it first acts on an element that is still
    // pending, using the list as it stands, and then empties that list.
    elementName(name, nameEnd);
    for (std::size_t i = 0; i < count; ++i)
    {
        m_attributes.push_back(
            {{attributes[i].name, attributes[i].nameEnd}, {attributes[i].value, attributes[i].valueEnd}});
    }
    if (empty)
    {
        // The empty range tells elementEnd() that no end tag with a name of its own exists.
        elementEnd(nameEnd, nameEnd);
    }
    return true;
}

void parser::elementName(std::size_t begin, std::size_t end)
{
    start_element();
    m_pending = {begin, end};
}

void parser::attributeName(std::size_t begin, std::size_t end)
{
    // The value begins as an empty range, so an attribute for which no value event follows reads
    // as an empty text.
    m_attributes.push_back({{begin, end}, {end, end}});
}

void parser::attributeValue(std::size_t begin, std::size_t end)
{
    if (!m_attributes.empty())
    {
        m_attributes.back().value = {begin, end};
    }
}

void parser::elementEnd(std::size_t begin, std::size_t end)
{
    // In an element without content the start tag is still pending here, and it has to take effect
    // before its end does, or a group would be popped before it was pushed.
    start_element();
    // For a self-closing element the name comes from m_processed, which the call above has just
    // filled from the pending tag.
    end_element(view(begin == end ? m_processed : Range{begin, end}));
    m_pending = {};
    m_processed = {};
}

void parser::start_element()
{
    // Several events call this for the same element. The first call empties m_pending, so the
    // later ones return here and the element takes effect once.
    if (m_pending.empty())
    {
        return;
    }
    const std::string_view name = view(m_pending);
    // Within a clip path elements are only watched for further clipPath tags, so that the right
    // end tag closes the outer one.
    if (!m_inClipPath)
    {
        startElementNamed(name);
    }
    else if (name == "clipPath")
    {
        ++m_nestedClipPaths;
    }
    // Also done for skipped elements, whose attributes would otherwise be added to those of the
    // next element.
    m_attributes.clear();
    m_processed = m_pending;
    m_pending = {};
}

void parser::startElementNamed(std::string_view name)
{
    if (name == "svg")
    {
        // An svg element pushes no attribute level; viewBox is the one attribute read from it.
        for (const Attribute& attribute : m_attributes)
        {
            if (view(attribute.name) == "viewBox")
            {
                parse_view_box(view(attribute.value));
            }
        }
    }
    else if (name == "g")
    {
        // The level has to exist before the attributes are applied, since they are written into
        // it. It starts as a copy of the enclosing one and is popped at the end tag.
        m_renderer.push_attr();
        for (const Attribute& attribute : m_attributes)
        {
            parse_attr(view(attribute.name), view(attribute.value));
        }
    }
    else if (name == "clipPath")
    {
        m_renderer.push_attr();
        m_inClipPath = true;
        m_nestedClipPaths = 0;
    }
    else if (name == "path")
    {
        parse_path_element();
    }
    else if (name == "linearGradient" || name == "radialGradient")
    {
        parse_gradient(name == "radialGradient");
    }
    else if (name == "stop")
    {
        parse_gradient_stop();
    }
    else
    {
        // Names that are no shape arrive here too; parse_shape() returns for them before it begins
        // a path.
        parse_shape(name);
    }
}

void parser::end_element(std::string_view name)
{
    // A "g" inside a clip path pushed no level, so popping at its end would remove one that
    // belongs to an outer group.
    if (m_inClipPath)
    {
        // Nothing inside a clip path was acted on, so no end tag but its own is.
        if (name == "clipPath" && m_nestedClipPaths-- == 0)
        {
            m_renderer.pop_attr();
            m_inClipPath = false;
            // The test above also decrements on success. With one nested clipPath the inner end
            // takes the count from 1 to 0, the outer end matches 0 and leaves -1, which is put
            // right here.
            m_nestedClipPaths = 0;
        }
        return;
    }
    if (name == "g")
    {
        m_renderer.pop_attr();
    }
    else if (name == "clipPath")
    {
        m_renderer.pop_attr();
    }
    else if (name == "path")
    {
        m_inPath = false;
    }
    else if (name == "linearGradient" || name == "radialGradient")
    {
        m_renderer.EndGradient();
    }
}

const char* parser::scratch(std::string_view value)
{
    // The next call overwrites the buffer, so a returned pointer has to be used up before another
    // value is read. The copy is needed because a view into the document has no NUL at its end.
    m_scratch.assign(value);
    return m_scratch.c_str();
}

double parser::number(std::string_view value)
{
    // Only the number at the front is used, so a sign such as "%" after it has to be looked for by
    // the caller, as parse_gradient_stop() does.
    return read_leading_number(scratch(value));
}

double parser::attributeNumber(std::string_view name)
{
    // The names are compared exactly and the first match decides.
    for (const Attribute& attribute : m_attributes)
    {
        if (view(attribute.name) == name)
        {
            return number(view(attribute.value));
        }
    }
    return 0.0;
}

void parser::parse_view_box(std::string_view value)
{
    // Blanks or commas between the numbers, as SVG allows both.
    const char* p = scratch(value);
    const char* end = p + m_scratch.size();
    // For "0,0 24 24" the separators before each number are skipped and the four fields become 0,
    // 0, 24 and 24.
    for (double& field : m_viewBox)
    {
        while (p != end && (isSvgBlank(*p) || *p == ','))
        {
            ++p;
        }
        const char* stop = p;
        if (!read_number(p, end, field, stop))
        {
            // Fields read so far keep their new values and the remaining ones keep what they held
            // before.
            break;
        }
        p = stop;
    }
}

bool parser::parse_attr(std::string_view name, std::string_view value)
{
    // Stops read their colours through styles outside any path: those need no attribute level.
    if (name == "style")
    {
        // parse_style() calls back into parse_attr() for each declaration, so a property has the
        // same effect as an attribute and inside a style. The recursion ends because the value
        // passed on is always shorter than the style it came from.
        parse_style(value);
    }
    else if (name == "stop-color")
    {
        m_stopColour = parse_color(scratch(value));
    }
    else if (name == "stop-opacity")
    {
        m_stopColour.a = opacity_to_alpha(number(value));
    }
    else if (name != "viewBox")
    {
        return parsePathProperty(name, value);
    }
    return true;
}

bool parser::parsePathProperty(std::string_view name, std::string_view value)
{
    if (name == "fill" || name == "stroke")
    {
        applyPaint(value, name == "stroke");
        return true;
    }
    if (name == "stroke-linecap")
    {
        applyLineCap(value);
        return true;
    }
    if (name == "stroke-linejoin")
    {
        applyLineJoin(value);
        return true;
    }
    if (name == "fill-rule")
    {
        // Any value other than "evenodd" selects the non-zero rule.
        m_renderer.cur_attr().even_odd_flag = value == "evenodd";
        return true;
    }
    if (name == "transform")
    {
        // Premultiplying applies the element's own transform to a point first and the inherited
        // one after it. With an inherited shift by 10 and an own scale of 2, x = 3 becomes 6 and
        // then 16.
        m_renderer.cur_attr().transform.premultiply(parse_transform(scratch(value)));
        return true;
    }
    return parseNumericProperty(name, value);
}

bool parser::parseNumericProperty(std::string_view name, std::string_view value)
{
    static constexpr std::string_view kNumeric[] = {"fill-opacity", "stroke-opacity", "stroke-width",
                                                    "stroke-miterlimit"};
    // The name is checked before cur_attr() is called, because that throws on an empty stack; an
    // unknown name therefore just answers false.
    if (std::find(std::begin(kNumeric), std::end(kNumeric), name) == std::end(kNumeric))
    {
        return false;
    }
    path_attributes& attributes = m_renderer.cur_attr();
    const double read = number(value);
    if (name == "fill-opacity")
    {
        attributes.fill_color.a = opacity_to_alpha(read);
    }
    else if (name == "stroke-opacity")
    {
        attributes.stroke_color.a = opacity_to_alpha(read);
    }
    else if (name == "stroke-width")
    {
        attributes.stroke_width = read;
    }
    else
    {
        // Reached for the last name of the table. A name added to kNumeric needs its own branch
        // above, or its value would be stored as the miter limit.
        attributes.miter_limit = read;
    }
    return true;
}

void parser::applyLineCap(std::string_view value)
{
    // A value that matches none of the three names leaves the inherited cap in place.
    path_attributes& attributes = m_renderer.cur_attr();
    if (value == "butt")
    {
        attributes.line_cap = butt_cap;
    }
    else if (value == "round")
    {
        attributes.line_cap = round_cap;
    }
    else if (value == "square")
    {
        attributes.line_cap = square_cap;
    }
}

void parser::applyLineJoin(std::string_view value)
{
    // As with caps, an unknown value keeps the inherited join.
    path_attributes& attributes = m_renderer.cur_attr();
    if (value == "miter")
    {
        attributes.line_join = miter_join;
    }
    else if (value == "round")
    {
        attributes.line_join = round_join;
    }
    else if (value == "bevel")
    {
        attributes.line_join = bevel_join;
    }
}

void parser::applyPaint(std::string_view value, bool stroke)
{
    path_attributes& attributes = m_renderer.cur_attr();
    bool& flag = stroke ? attributes.stroke_flag : attributes.fill_flag;
    char* gradient = stroke ? attributes.stroke_gradient : attributes.fill_gradient;
    if (value == "none")
    {
        // Only the flag changes. The colour and gradient name stay stored but are not used while
        // the flag is off.
        flag = false;
        return;
    }
    if (value.substr(0, 3) == "url")
    {
        // The name between "#" and ")"; without "#" none.
        const std::size_t hash = value.find('#');
        std::string_view id = hash == std::string_view::npos ? std::string_view() : value.substr(hash + 1);
        // For "url(#a)" the text after "#" is "a)" and the cut falls at 1, leaving "a". A missing
        // ")" gives npos, so the size or the limit of 63 decides; the limit leaves room for the
        // NUL.
        id = id.substr(
            0, std::min({id.find(')'), id.size(), std::size_t(path_attributes::kGradientNameSize - 1)}));
        id.copy(gradient, id.size());
        // copy() writes no terminator, and the array may still hold a longer inherited name.
        gradient[id.size()] = '\0';
        // A reference without a name turns painting off, because an empty gradient name would
        // otherwise mean the plain colour.
        flag = !id.empty();
        return;
    }
    (stroke ? attributes.stroke_color : attributes.fill_color) = parse_color(scratch(value));
    // A colour replaces a gradient the element inherited.
    gradient[0] = '\0';
    flag = true;
}

void parser::parse_style(std::string_view style)
{
    while (!style.empty())
    {
        const std::size_t semicolon = style.find(';');
        // Without a semicolon the count is npos and substr() takes the whole rest; the next line
        // then empties the style and ends the loop.
        const std::string_view declaration = trimSvgBlanks(style.substr(0, semicolon));
        style = semicolon == std::string_view::npos ? std::string_view() : style.substr(semicolon + 1);
        const std::size_t colon = declaration.find(':');
        if (colon == std::string_view::npos)
        {
            // Empty declarations, as after a trailing or doubled semicolon, have no colon and are
            // passed over.
            continue;
        }
        // Only the first colon divides name from value, so further colons remain part of the
        // value.
        parse_attr(trimSvgBlanks(declaration.substr(0, colon)), trimSvgBlanks(declaration.substr(colon + 1)));
    }
}

void parser::parse_path_element()
{
    if (m_inPath)
    {
        // m_inPath is set once a path has been read and cleared at its end tag, so a path element
        // inside another one arrives here.
        throw exception("start_element: Nested path");
    }
    // Pushes the level that the attributes below write into, so the path's own properties do not
    // reach its siblings.
    m_renderer.begin_path();
    for (const Attribute& attribute : m_attributes)
    {
        if (view(attribute.name) == "d")
        {
            m_tokenizer.set_path_str(scratch(view(attribute.value)));
            m_renderer.parse_path(m_tokenizer);
            // The tokenizer lets go of the string before a later attribute reuses the scratch
            // buffer.
            m_tokenizer.set_path_str(nullptr);
        }
        else
        {
            parse_attr(view(attribute.name), view(attribute.value));
        }
    }
    // Properties are copied to the stored path here, after the whole list was read, so it does not
    // matter whether "d" stands before or after them.
    m_renderer.end_path();
    m_inPath = true;
}

void parser::parse_shape(std::string_view name)
{
    void (parser::*outline)() = nullptr;
    if (name == "rect")
    {
        outline = &parser::parse_rect;
    }
    else if (name == "circle")
    {
        outline = &parser::parse_circle;
    }
    else if (name == "ellipse")
    {
        outline = &parser::parse_ellipse;
    }
    else if (name == "line")
    {
        outline = &parser::parse_line;
    }
    else if (name != "polyline" && name != "polygon")
    {
        // Leaving before begin_path() means an unknown element adds neither a path nor an
        // attribute level.
        return;
    }
    m_renderer.begin_path();
    for (const Attribute& attribute : m_attributes)
    {
        // Geometry names such as "cx" are no properties: parse_attr() answers false for them,
        // which is ignored, and the outline reader looks them up afterwards.
        parse_attr(view(attribute.name), view(attribute.value));
    }
    if (outline)
    {
        (this->*outline)();
    }
    else
    {
        parse_poly(name == "polygon");
    }
    m_renderer.end_path();
}

void parser::parse_rect()
{
    const double x = attributeNumber("x");
    const double y = attributeNumber("y");
    const double width = attributeNumber("width");
    const double height = attributeNumber("height");
    const double rx = attributeNumber("rx");
    const double ry = attributeNumber("ry");
    if (width < 0.0)
    {
        throw exception("parse_rect: Invalid width: %f", width);
    }
    if (height < 0.0)
    {
        throw exception("parse_rect: Invalid height: %f", height);
    }
    if (width == 0.0 || height == 0.0)
    {
        return;
    }
    if (rx > 0.0 || ry > 0.0)
    {
        // One radius is enough to round the corners, and the larger one serves both directions: rx
        // = 2 without ry gives 2.
        rounded_rect corners(x, y, x + width, y + height, std::max(rx, ry));
        // Shrinks radii that do not fit the sides. A radius of 5 in a box of 10 by 4 is scaled by
        // 4 / 10 to 2.
        corners.normalize_radius();
        corners.approximation_scale(1.0);
        // The rounded rectangle yields its arcs as straight segments, so they are already divided
        // when they enter the storage.
        m_renderer.storage().concat_path(corners);
        return;
    }
    m_renderer.move_to(x, y);
    m_renderer.line_to(x + width, y);
    m_renderer.line_to(x + width, y + height);
    m_renderer.line_to(x, y + height);
    m_renderer.close_subpath();
}

void parser::parse_circle()
{
    const double cx = attributeNumber("cx");
    const double cy = attributeNumber("cy");
    const double r = attributeNumber("r");
    // The distance of the control points that makes a cubic curve follow a quarter circle closely;
    // a radius of 10 gives about 5.52.
    const double k = 0.55191502449 * r;
    // Four quarters run from the point at cy + r over cx + r, cy - r and cx - r back to the start.
    m_renderer.move_to(cx, cy + r);
    m_renderer.curve4(cx + k, cy + r, cx + r, cy + k, cx + r, cy);
    m_renderer.curve4(cx + r, cy - k, cx + k, cy - r, cx, cy - r);
    m_renderer.curve4(cx - k, cy - r, cx - r, cy - k, cx - r, cy);
    m_renderer.curve4(cx - r, cy + k, cx - k, cy + r, cx, cy + r);
}

void parser::parse_ellipse()
{
    const double cx = attributeNumber("cx");
    const double cy = attributeNumber("cy");
    const double rx = attributeNumber("rx");
    const double ry = attributeNumber("ry");
    if (rx < 0.0)
    {
        throw exception("parse_ellipse: Invalid x-radius: %f", rx);
    }
    if (ry < 0.0)
    {
        throw exception("parse_ellipse: Invalid y-radius: %f", ry);
    }
    if (rx == 0.0 || ry == 0.0)
    {
        return;
    }
    // Each axis has its own control distance, so rx = 10 and ry = 5 give 5.6 and 2.8.
    const double kx = 0.56 * rx;
    const double ky = 0.56 * ry;
    m_renderer.move_to(cx, cy - ry);
    m_renderer.curve4(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
    m_renderer.curve4(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
    m_renderer.curve4(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
    m_renderer.curve4(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
    m_renderer.close_subpath();
}

void parser::parse_line()
{
    // A coordinate that is absent counts as 0, so a line with only x2 starts at the origin.
    m_renderer.move_to(attributeNumber("x1"), attributeNumber("y1"));
    m_renderer.line_to(attributeNumber("x2"), attributeNumber("y2"));
}

void parser::parse_poly(bool close)
{
    std::string_view points;
    for (const Attribute& attribute : m_attributes)
    {
        if (view(attribute.name) == "points")
        {
            points = view(attribute.value);
        }
    }
    m_tokenizer.set_path_str(scratch(points));
    if (!m_tokenizer.next())
    {
        throw exception("parse_poly: Too few coordinates");
    }
    double x = m_tokenizer.last_number();
    if (!m_tokenizer.next())
    {
        throw exception("parse_poly: Too few coordinates");
    }
    // The first pair opens the outline and the pairs after it add lines: "0,0 10,0 10,5" is one
    // move and two lines.
    m_renderer.move_to(x, m_tokenizer.last_number());
    while (m_tokenizer.next())
    {
        x = m_tokenizer.last_number();
        if (!m_tokenizer.next())
        {
            // An x without its y is an error, so "0,0 10" throws after the move.
            throw exception("parse_poly: Odd number of coordinates");
        }
        m_renderer.line_to(x, m_tokenizer.last_number());
    }
    m_tokenizer.set_path_str(nullptr);
    if (close)
    {
        m_renderer.close_subpath();
    }
}

void parser::parse_gradient(bool radial)
{
    m_renderer.StartGradient(radial ? gradient::radial : gradient::linear);
    // The renderer owns the gradient through a pointer, so this reference stays valid if its list
    // of gradients grows. The object stays open for stops until the end tag.
    gradient& opened = *m_renderer.current_gradient();
    for (const Attribute& attribute : m_attributes)
    {
        const std::string_view name = view(attribute.name);
        if (name == "id")
        {
            opened.set_id(std::string(view(attribute.value)));
        }
        else if (name == "gradientTransform")
        {
            opened.transform() *= parse_transform(scratch(view(attribute.value)));
        }
        else
        {
            // Kept as text under its own name; the renderer looks up "xlink:href" this way when it
            // paints.
            opened.set_attribute(std::string(name), std::string(view(attribute.value)));
        }
    }
}

void parser::parse_gradient_stop()
{
    gradient* opened = m_renderer.current_gradient();
    if (!opened)
    {
        // Stops belong to the gradient opened last and not yet ended, so one that follows the end
        // tag is an error as well.
        throw exception("parse_gradient_stop() outside of gradient tag!\n");
    }
    // A stop that names no colour is added fully transparent at offset 0.
    rgba8 colour(0, 0, 0, 0);
    double offset = 0.0;
    for (const Attribute& attribute : m_attributes)
    {
        const std::string_view name = view(attribute.name);
        const std::string_view value = view(attribute.value);
        if (name == "offset")
        {
            // "50%" is half way, not past the end.
            offset = number(value);
            if (value.find('%') != std::string_view::npos)
            {
                offset /= 100.0;
            }
        }
        else if (name == "style")
        {
            // Editors leave stroke settings in stop styles; they go to a level that is dropped
            // rather than to the enclosing one, or fail outside any group.
            m_renderer.push_attr();
            parse_style(value);
            m_renderer.pop_attr();
            colour = m_stopColour;
        }
        else if (name == "stop-color")
        {
            colour = parse_color(scratch(value));
        }
        else if (name == "stop-opacity")
        {
            colour.a = opacity_to_alpha(number(value));
        }
    }
    // Added after the loop, so that offset and colour are complete whatever the order of the
    // attributes "offset" and "stop-color".
    opened->add_stop(offset, colour);
}

} // namespace agg::svg
