// A view creator makes the views of one class and applies that class's attributes. The view
// factory keys its creators by getViewName; after a creator's apply it goes on with the
// creator of getBaseViewName, up to "CView", so a class takes its bases' attributes too.
#pragma once

#include "ui/lib/vstguifwd.h"

#include <list>
#include <string>

namespace VSTGUI {

class UIAttributes;
class IUIDescription;

class IViewCreator
{
public:
	enum AttrType
	{
		kUnknownType,
		kBooleanType,
		kIntegerType,
		kFloatType,
		kStringType,
		kColorType,
		kFontType,
		kBitmapType,
		kPointType,
		kRectType,
		kTagType,
		kListType,
		kGradientType
	};

	using string = std::string;
	using StringList = std::list<string>;
	using ConstStringPtrList = std::list<const string*>;

	virtual ~IViewCreator() noexcept = default;

	virtual IdStringPtr getViewName() const = 0;
	/** The class whose attributes this one takes too; nullptr for "CView". */
	virtual IdStringPtr getBaseViewName() const = 0;
	/** A new view with one reference, owned by the caller. */
	virtual CView* create(const UIAttributes& attributes, const IUIDescription* description) const = 0;
	/** Applies this class's own attributes; false stops the factory from going on to the bases. */
	virtual bool apply(CView* view, const UIAttributes& attributes, const IUIDescription* description) const = 0;
	virtual bool getAttributeNames(StringList& attributeNames) const = 0;
	virtual AttrType getAttributeType(const string& attributeName) const = 0;
	virtual bool getAttributeValue(CView* view, const string& attributeName, string& stringValue,
	                               const IUIDescription* description) const = 0;
	virtual bool getPossibleListValues(const string& attributeName, ConstStringPtrList& values) const = 0;
	virtual bool getAttributeValueRange(const string& attributeName, double& minValue, double& maxValue) const = 0;
	virtual UTF8StringPtr getDisplayName() const = 0;
};

/** Defaults for everything but the view names and create. */
class ViewCreatorAdapter : public IViewCreator
{
public:
	bool apply(CView*, const UIAttributes&, const IUIDescription*) const override { return true; }
	bool getAttributeNames(StringList&) const override { return true; }
	AttrType getAttributeType(const string&) const override { return kUnknownType; }
	bool getAttributeValue(CView*, const string&, string&, const IUIDescription*) const override { return false; }
	bool getPossibleListValues(const string&, ConstStringPtrList&) const override { return false; }
	bool getAttributeValueRange(const string&, double&, double&) const override { return false; }
	UTF8StringPtr getDisplayName() const override { return getViewName(); }
};

} // namespace VSTGUI
