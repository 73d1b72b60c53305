/*
 * Reads a JSON description into UIDescriptionData with rapidjson. The document must be an object
 * holding a "vstgui-ui-description" object. Its "bitmaps", "colors", "control-tags", "custom" and
 * "templates" members each go through readNamedEntries, with a converter that checks the entry's
 * JSON type. A malformed entry is logged with a label saying where it lies and is left out without
 * failing the read; only invalid JSON or a missing root object makes the read return false.
 * Templates become UIViewNode trees through readViewNode, which recurses into "children" down to
 * kMaxViewDepth.
 */
#include "ui/uidescription/detail/uijsonreader.h"

#include "ui/uidescription/uidescriptionlog.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <unordered_set>

namespace VSTGUI {
namespace Detail {
namespace {

using rapidjson::Value;

std::string nameOf(const Value& name)
{
	// The stored length is used, so a string containing a NUL character keeps its full text.
	return {name.GetString(), name.GetStringLength()};
}

// Every member must be a string; others are logged and left out.
UIAttributes readAttributes(const Value& object, const std::string& where)
{
	UIAttributes attributes;
	for (const auto& member : object.GetObject())
	{
		if (member.value.IsString())
			attributes.setAttribute(nameOf(member.name), nameOf(member.value));
		else
			logUIDescription("%s: \"%s\" is not a string, left out", where.c_str(), nameOf(member.name).c_str());
	}
	return attributes;
}

template <typename T, typename Convert>
void readNamedEntries(const Value& object, const char* memberName, const char* kind, NamedEntries<T>& entries,
                      Convert convert)
{
	// A group that is not an object is skipped as a whole, and the entries already read stay.
	if (!object.IsObject())
	{
		logUIDescription("\"%s\" is not an object, left out", memberName);
		return;
	}
	std::unordered_set<std::string> seen;
	for (const auto& member : object.GetObject())
	{
		const std::string name = nameOf(member.name);
		// The name is recorded before conversion, so when the first entry of a name fails to
		// convert, a later entry with that name is still dropped.
		if (!seen.insert(name).second)
		{
			logUIDescription("%s \"%s\" is listed twice, the first one holds", kind, name.c_str());
			continue;
		}
		T entry;
		// The label names the kind and the entry, for example: colour "red".
		if (convert(member.value, kind + std::string(" \"") + name + "\"", entry))
			entries.emplace_back(name, std::move(entry));
	}
}

bool readString(const Value& value, const std::string& where, std::string& text)
{
	if (!value.IsString())
	{
		logUIDescription("%s is not a string, left out", where.c_str());
		return false;
	}
	text = nameOf(value);
	return true;
}

bool readAttributeObject(const Value& value, const std::string& where, UIAttributes& attributes)
{
	if (!value.IsObject())
	{
		logUIDescription("%s is not an object, left out", where.c_str());
		return false;
	}
	// The whole attribute set is replaced, with non-string members already left out by
	// readAttributes.
	attributes = readAttributes(value, where);
	return true;
}

bool readViewNode(const Value& value, const std::string& where, int depth, UIViewNode& node)
{
	if (!value.IsObject())
	{
		logUIDescription("%s is not an object, left out", where.c_str());
		return false;
	}
	// Template roots are depth 0, and a node deeper than the limit is dropped with its whole
	// subtree. This bounds the recursion here, which the iterative parse does not cover.
	if (depth > kMaxViewDepth)
	{
		logUIDescription("%s lies more than %d views deep, left out", where.c_str(), kMaxViewDepth);
		return false;
	}
	const auto attributes = value.FindMember("attributes");
	// The result is ignored: a node whose attributes are not an object is still kept, with no
	// attributes.
	if (attributes != value.MemberEnd())
		readAttributeObject(attributes->value, where + " attributes", node.attributes);
	const auto children = value.FindMember("children");
	if (children == value.MemberEnd())
		return true;
	// Children must be a JSON object; their member names serve only in log labels, and file order
	// gives the creation order.
	if (!children->value.IsObject())
	{
		logUIDescription("%s: \"children\" is not an object, left out", where.c_str());
		return true;
	}
	size_t index = 0;
	for (const auto& child : children->value.GetObject())
	{
		UIViewNode childNode;
		// The index counts every child, including rejected ones. Example label: template "main"
		// child 0 (knob).
		const std::string childWhere = where + " child " + std::to_string(index++) + " (" + nameOf(child.name) + ")";
		if (readViewNode(child.value, childWhere, depth + 1, childNode))
			node.children.push_back(std::move(childNode));
	}
	return true;
}

} // namespace

bool readJsonDescription(const std::string& text, const std::string& source, UIDescriptionData& data)
{
	rapidjson::Document document;
	// Iterative parsing: deeply nested input cannot exhaust the stack.
	document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
	if (document.HasParseError())
	{
		logUIDescription("%s is no valid JSON: %s(at byte %zu)", source.c_str(),
		                 rapidjson::GetParseError_En(document.GetParseError()), document.GetErrorOffset());
		return false;
	}
	const Value* root = nullptr;
	if (document.IsObject())
	{
		const auto found = document.FindMember("vstgui-ui-description");
		if (found != document.MemberEnd() && found->value.IsObject())
			root = &found->value;
	}
	if (root == nullptr)
	{
		logUIDescription("%s holds no \"vstgui-ui-description\" object", source.c_str());
		return false;
	}

	// data is reset only once the root is found, so a failed read leaves the caller's data
	// unchanged.
	data = {};
	for (const auto& member : root->GetObject())
	{
		const std::string name = nameOf(member.name);
		// A group name repeated in the root is read each time and appended, because each
		// readNamedEntries call starts with an empty set of seen names.
		if (name == "bitmaps")
			readNamedEntries(member.value, "bitmaps", "bitmap", data.bitmaps, &readAttributeObject);
		else if (name == "colors")
			readNamedEntries(member.value, "colors", "colour", data.colors, &readString);
		else if (name == "control-tags")
			readNamedEntries(member.value, "control-tags", "control tag", data.controlTags, &readString);
		else if (name == "custom")
			readNamedEntries(member.value, "custom", "custom group", data.custom, &readAttributeObject);
		else if (name == "templates")
			readNamedEntries(member.value, "templates", "template", data.templates,
			                 [](const Value& value, const std::string& where, UIViewNode& node) {
				                 // Every template's root node starts at depth 0.
				                 return readViewNode(value, where, 0, node);
			                 });
		// "version", "fonts", "gradients" and anything else carry nothing this reader uses.
	}
	return true;
}

} // namespace Detail
} // namespace VSTGUI
