/*
 * Implements the module's class factory. Each registered class is kept as one entry holding both
 * its 8-bit (PClassInfo2) and 16-bit (PClassInfoW) description, converted once at registration, so
 * the getClassInfo calls only copy. Each of the three registerClass forms ends in addEntry, which
 * refuses a missing create function or an ID already present. createInstance finds the class by
 * ID, calls its create function with the stored context and hands out the requested interface. The
 * host context is reference-counted here and also offered to the host run-loop holder.
 */
#include "public.sdk/source/main/pluginfactory.h"

#include "public.sdk/source/main/hostrunloop.h"

#include "pluginterfaces/base/ustring.h"

#include <cstring>

namespace Steinberg {

IPluginFactory* gPluginFactory = nullptr;

namespace {

// Copies at most N-1 characters and zero-fills the rest, so the target always ends with a
// terminator even for a longer or null source; N=4 with "abcdef" gives "abc" and a zero.
template <size_t N>
void copyText (char8 (&to)[N], const char8* from)
{
	std::memset (to, 0, N);
	for (size_t i = 0; from && i + 1 < N && from[i] != 0; ++i)
		to[i] = from[i];
}

template <size_t N, size_t M>
void widen (char16 (&to)[N], const char8 (&from)[M])
{
	// sizeof (to) covers all N 16-bit characters, so everything past what fromAscii writes stays
	// zero.
	std::memset (to, 0, sizeof (to));
	UString (to, static_cast<int32> (N)).fromAscii (from, static_cast<int32> (M));
}

template <size_t N, size_t M>
void narrow (char8 (&to)[N], const char16 (&from)[M])
{
	std::memset (to, 0, N);
	// UString's constructor takes a mutable buffer, so the read-only source is cast to wrap it.
	UString (const_cast<char16*> (from), static_cast<int32> (M)).toAscii (to, static_cast<int32> (N));
}

// Category and subCategories are 8-bit in both structures and are copied as they are; only name,
// vendor, version and sdkVersion change width.
PClassInfoW wideInfo (const PClassInfo2& info)
{
	PClassInfoW wide {};
	std::memcpy (wide.cid, info.cid, sizeof (TUID));
	wide.cardinality = info.cardinality;
	copyText (wide.category, info.category);
	widen (wide.name, info.name);
	wide.classFlags = info.classFlags;
	copyText (wide.subCategories, info.subCategories);
	widen (wide.vendor, info.vendor);
	widen (wide.version, info.version);
	widen (wide.sdkVersion, info.sdkVersion);
	return wide;
}

PClassInfo2 narrowInfo (const PClassInfoW& info)
{
	PClassInfo2 narrowed {};
	std::memcpy (narrowed.cid, info.cid, sizeof (TUID));
	narrowed.cardinality = info.cardinality;
	copyText (narrowed.category, info.category);
	narrow (narrowed.name, info.name);
	narrowed.classFlags = info.classFlags;
	copyText (narrowed.subCategories, info.subCategories);
	narrow (narrowed.vendor, info.vendor);
	narrow (narrowed.version, info.version);
	narrow (narrowed.sdkVersion, info.sdkVersion);
	return narrowed;
}

} // namespace

CPluginFactory::CPluginFactory (const PFactoryInfo& info) : factoryInfo (info)
{
	FUNKNOWN_CTOR
}

CPluginFactory::~CPluginFactory ()
{
	// The global is cleared only when it points at this factory, so destroying a second factory
	// leaves the first one reachable.
	if (gPluginFactory == this)
		gPluginFactory = nullptr;
	if (hostContext)
		hostContext->release ();
}

IMPLEMENT_REFCOUNT (CPluginFactory)

tresult PLUGIN_API CPluginFactory::queryInterface (const TUID _iid, void** obj)
{
	QUERY_INTERFACE (_iid, obj, IPluginFactory::iid, IPluginFactory)
	QUERY_INTERFACE (_iid, obj, IPluginFactory2::iid, IPluginFactory2)
	QUERY_INTERFACE (_iid, obj, IPluginFactory3::iid, IPluginFactory3)
	QUERY_INTERFACE (_iid, obj, FUnknown::iid, IPluginFactory)
	if (obj)
		*obj = nullptr;
	return kNoInterface;
}

bool CPluginFactory::addEntry (PClassEntry&& entry)
{
	// Class IDs are unique across all entries, which lets createInstance stop at the first match.
	if (!entry.createFunc || isClassRegistered (FUID::fromTUID (entry.info8.cid)))
		return false;
	classes.push_back (std::move (entry));
	return true;
}

bool CPluginFactory::registerClass (const PClassInfo* info, CreateFunction createFunc, void* context)
{
	if (!info)
		return false;
	// A PClassInfo has only ID, cardinality, category and name; every other PClassInfo2 field
	// stays zero.
	PClassInfo2 info2 {};
	std::memcpy (info2.cid, info->cid, sizeof (TUID));
	info2.cardinality = info->cardinality;
	copyText (info2.category, info->category);
	copyText (info2.name, info->name);
	return registerClass (&info2, createFunc, context);
}

bool CPluginFactory::registerClass (const PClassInfo2* info, CreateFunction createFunc, void* context)
{
	if (!info)
		return false;
	// The entry keeps both forms; isUnicode records that the caller gave the 8-bit one (false) or
	// the wide one (true).
	return addEntry ({*info, wideInfo (*info), createFunc, context, false});
}

bool CPluginFactory::registerClass (const PClassInfoW* info, CreateFunction createFunc, void* context)
{
	if (!info)
		return false;
	return addEntry ({narrowInfo (*info), *info, createFunc, context, true});
}

bool CPluginFactory::isClassRegistered (const FUID& cid) const
{
	for (const auto& entry : classes)
		if (FUID::fromTUID (entry.info8.cid) == cid)
			return true;
	return false;
}

void CPluginFactory::removeAllClasses () { classes.clear (); }

const CPluginFactory::PClassEntry* CPluginFactory::entryAt (int32 index) const
{
	// Negative or past-the-end indices give null, which the getClassInfo calls report as
	// kInvalidArgument.
	if (index < 0 || index >= static_cast<int32> (classes.size ()))
		return nullptr;
	return &classes[static_cast<size_t> (index)];
}

tresult PLUGIN_API CPluginFactory::getFactoryInfo (PFactoryInfo* info)
{
	if (!info)
		return kInvalidArgument;
	*info = factoryInfo;
	return kResultOk;
}

int32 PLUGIN_API CPluginFactory::countClasses () { return static_cast<int32> (classes.size ()); }

// The oldest info form is built from the stored 8-bit form by copying the four fields it has.
tresult PLUGIN_API CPluginFactory::getClassInfo (int32 index, PClassInfo* info)
{
	const auto* entry = entryAt (index);
	if (!info || !entry)
		return kInvalidArgument;
	*info = PClassInfo ();
	std::memcpy (info->cid, entry->info8.cid, sizeof (TUID));
	info->cardinality = entry->info8.cardinality;
	copyText (info->category, entry->info8.category);
	copyText (info->name, entry->info8.name);
	return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfo2 (int32 index, PClassInfo2* info)
{
	const auto* entry = entryAt (index);
	if (!info || !entry)
		return kInvalidArgument;
	*info = entry->info8;
	return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfoUnicode (int32 index, PClassInfoW* info)
{
	const auto* entry = entryAt (index);
	if (!info || !entry)
		return kInvalidArgument;
	*info = entry->info16;
	return kResultOk;
}

tresult PLUGIN_API CPluginFactory::createInstance (FIDString cid, FIDString _iid, void** obj)
{
	if (!obj)
		return kInvalidArgument;
	*obj = nullptr;
	if (!cid || !_iid)
		return kInvalidArgument;
	for (const auto& entry : classes)
	{
		if (std::memcmp (entry.info8.cid, cid, sizeof (TUID)) != 0)
			continue;
		// The create function gets the context given at registration and returns an instance
		// holding one reference.
		FUnknown* instance = entry.createFunc (entry.context);
		if (!instance)
			return kOutOfMemory;
		// The caller gets the requested interface with its own reference; the create
		// function's reference is dropped either way.
		const tresult result = instance->queryInterface (_iid, obj);
		instance->release ();
		if (result != kResultOk || !*obj)
		{
			*obj = nullptr;
			return kNoInterface;
		}
		return kResultOk;
	}
	// No registered class has this ID.
	return kNoInterface;
}

tresult PLUGIN_API CPluginFactory::setHostContext (FUnknown* context)
{
	// The new context gets its reference before the old one is released, so setting the same
	// context twice keeps it alive; null releases the old one and stores null.
	if (context)
		context->addRef ();
	if (hostContext)
		hostContext->release ();
	hostContext = context;
	// The run-loop holder is offered every context, including null.
	Linux::HostRunLoop::instance ().offer (context);
	return kResultOk;
}

} // namespace Steinberg
