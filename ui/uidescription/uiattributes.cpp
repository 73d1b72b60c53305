/*
 * Implements the attribute map and its typed readers: each getter goes through read, which looks
 * the name up, hands the text to the matching static stringTo parser and logs only when a present
 * value fails to parse. Numbers are parsed with std::from_chars, so the result does not depend on
 * the locale. Points and rectangles split on commas and need exactly their count of fields.
 */
#include "ui/uidescription/uiattributes.h"

#include "ui/uidescription/uidescriptionlog.h"

#include <charconv>
#include <cmath>

namespace VSTGUI {
namespace {

bool isBlank(char c)
{
	return c == ' ' || c == '\t';
}

// A number that fills the text between optional blanks; written locale-independently.
bool parseNumber(const char* first, const char* last, double& value)
{
	// Spaces and tabs around the number, and a leading '+', are skipped by hand because
	// std::from_chars accepts neither blanks nor a '+' sign.
	while (first < last && isBlank(*first))
		++first;
	while (last > first && isBlank(last[-1]))
		--last;
	if (first < last && *first == '+')
		++first;
	double parsed = 0.;
	const auto result = std::from_chars(first, last, parsed);
	// result.ptr != last refuses trailing text such as "1.5px"; the isfinite test refuses "inf"
	// and "nan", which from_chars would otherwise return, and out-of-range values come back as an
	// error code.
	if (result.ec != std::errc() || result.ptr != last || !std::isfinite(parsed))
		return false;
	value = parsed;
	return true;
}

// Exactly `count` numbers separated by commas.
bool parseNumbers(const std::string& text, double* values, size_t count)
{
	const char* first = text.data();
	const char* const end = first + text.size();
	for (size_t i = 0; i < count; ++i)
	{
		const char* last = first;
		while (last < end && *last != ',')
			++last;
		// The last field must end at the text's end and every earlier field at a comma: for count
		// 2, "1,2" passes, "1" fails at i=0 because the end comes too early, and "1,2,3" fails at
		// i=1 because a comma stands where the end was needed. An empty field such as in "1,"
		// fails in parseNumber.
		if ((last == end) != (i + 1 == count))
			return false;
		if (!parseNumber(first, last, values[i]))
			return false;
		first = last + 1;
	}
	return true;
}

} // namespace

bool UIAttributes::hasAttribute(const std::string& name) const
{
	return attributes.find(name) != attributes.end();
}

const std::string* UIAttributes::getAttributeValue(const std::string& name) const
{
	const auto found = attributes.find(name);
	return found == attributes.end() ? nullptr : &found->second;
}

void UIAttributes::setAttribute(const std::string& name, const std::string& value)
{
	attributes[name] = value;
}

void UIAttributes::removeAttribute(const std::string& name)
{
	attributes.erase(name);
}

// A missing attribute returns false without logging; a present one that parse refuses is logged
// with `kind` in the message. Every stringTo parser assigns its output only after the whole text
// was accepted, so the caller's value stays untouched on failure.
template <typename T, typename Parse>
bool UIAttributes::read(const std::string& name, T& value, Parse parse, const char* kind) const
{
	const std::string* text = getAttributeValue(name);
	if (text == nullptr)
		return false;
	if (parse(*text, value))
		return true;
	logUIDescription("attribute \"%s\" has the value \"%s\", which is not %s", name.c_str(), text->c_str(), kind);
	return false;
}

bool UIAttributes::getBooleanAttribute(const std::string& name, bool& value) const
{
	return read(name, value, &stringToBoolean, "true or false");
}

bool UIAttributes::getIntegerAttribute(const std::string& name, int32_t& value) const
{
	return read(name, value, &stringToInteger, "an integer");
}

bool UIAttributes::getDoubleAttribute(const std::string& name, double& value) const
{
	return read(name, value, &stringToDouble, "a number");
}

bool UIAttributes::getPointAttribute(const std::string& name, CPoint& value) const
{
	return read(name, value, &stringToPoint, "a point \"x, y\"");
}

bool UIAttributes::getRectAttribute(const std::string& name, CRect& value) const
{
	return read(name, value, &stringToRect, "a rectangle \"left, top, right, bottom\"");
}

bool UIAttributes::getStringArrayAttribute(const std::string& name, StringArray& values) const
{
	return read(name, values, &stringToStringArray, "a list");
}

// Exact, case-sensitive match: "True" or " true" are refused.
bool UIAttributes::stringToBoolean(const std::string& text, bool& value)
{
	if (text == "true")
		value = true;
	else if (text == "false")
		value = false;
	else
		return false;
	return true;
}

bool UIAttributes::stringToInteger(const std::string& text, int32_t& value)
{
	const char* first = text.data();
	const char* last = first + text.size();
	while (first < last && isBlank(*first))
		++first;
	while (last > first && isBlank(last[-1]))
		--last;
	if (first < last && *first == '+')
		++first;
	int32_t parsed = 0;
	const auto result = std::from_chars(first, last, parsed);
	// Out-of-range values such as "3000000000" give result_out_of_range and fail instead of
	// wrapping; first == last refuses an empty or all-blank text.
	if (result.ec != std::errc() || result.ptr != last || first == last)
		return false;
	value = parsed;
	return true;
}

bool UIAttributes::stringToDouble(const std::string& text, double& value)
{
	return parseNumber(text.data(), text.data() + text.size(), value);
}

bool UIAttributes::stringToPoint(const std::string& text, CPoint& point)
{
	double values[2];
	if (!parseNumbers(text, values, 2))
		return false;
	point = CPoint(values[0], values[1]);
	return true;
}

bool UIAttributes::stringToRect(const std::string& text, CRect& rect)
{
	double values[4];
	if (!parseNumbers(text, values, 4))
		return false;
	rect = CRect(values[0], values[1], values[2], values[3]);
	return true;
}

// Splits at every comma without trimming and never fails: "a,,b" gives "a", "", "b" and "a," gives
// "a", "". An empty text skips the loop and yields an empty list; the parts are moved into values
// only at the end.
bool UIAttributes::stringToStringArray(const std::string& text, StringArray& values)
{
	StringArray parts;
	size_t start = 0;
	while (!text.empty())
	{
		const size_t comma = text.find(',', start);
		parts.push_back(text.substr(start, comma - start));
		if (comma == std::string::npos)
			break;
		start = comma + 1;
	}
	values = std::move(parts);
	return true;
}

} // namespace VSTGUI
