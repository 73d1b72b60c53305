// The attributes of one view, template or resource entry of a description: names to string
// values, with typed readers. A reader returns false when the attribute is missing or its
// value is not of the asked kind(a present value of the wrong kind is also logged), and
// leaves its output untouched then.
#pragma once

#include "ui/lib/cpoint.h"
#include "ui/lib/crect.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace VSTGUI {

class UIAttributes
{
public:
	using StringArray = std::vector<std::string>;
	using Map = std::unordered_map<std::string, std::string>;
	using const_iterator = Map::const_iterator;

	bool hasAttribute(const std::string& name) const;
	const std::string* getAttributeValue(const std::string& name) const;
	void setAttribute(const std::string& name, const std::string& value);
	void removeAttribute(const std::string& name);

	/** "true" or "false". */
	bool getBooleanAttribute(const std::string& name, bool& value) const;
	/** A decimal integer that fits in 32 bits. */
	bool getIntegerAttribute(const std::string& name, int32_t& value) const;
	/** A finite decimal number. */
	bool getDoubleAttribute(const std::string& name, double& value) const;
	/** "x, y". */
	bool getPointAttribute(const std::string& name, CPoint& value) const;
	/** "left, top, right, bottom". */
	bool getRectAttribute(const std::string& name, CRect& value) const;
	/** Comma-separated, no blanks: "copyToA,copyToB"; an empty text is an empty list. */
	bool getStringArrayAttribute(const std::string& name, StringArray& values) const;

	const_iterator begin() const { return attributes.begin(); }
	const_iterator end() const { return attributes.end(); }
	size_t size() const { return attributes.size(); }
	bool empty() const { return attributes.empty(); }

	static bool stringToBoolean(const std::string& text, bool& value);
	static bool stringToInteger(const std::string& text, int32_t& value);
	static bool stringToDouble(const std::string& text, double& value);
	static bool stringToPoint(const std::string& text, CPoint& point);
	static bool stringToRect(const std::string& text, CRect& rect);
	static bool stringToStringArray(const std::string& text, StringArray& values);

private:
	template <typename T, typename Parse>
	bool read(const std::string& name, T& value, Parse parse, const char* kind) const;

	Map attributes;
};

} // namespace VSTGUI
