// Reference counting (remember/forget), the base object with notify, and the
// shared pointer that holds a reference.
#pragma once

#include "ui/lib/vstguifwd.h"

#include <atomic>
#include <utility>

namespace VSTGUI {

class IReference
{
public:
	virtual ~IReference() noexcept = default;
	virtual void remember() = 0;
	virtual void forget() = 0;
};

// A new object starts with one reference, owned by its creator; the last
// forget() deletes it.
template <typename CounterT>
class ReferenceCounted : virtual public IReference
{
public:
	ReferenceCounted() = default;
	ReferenceCounted(const ReferenceCounted&) {}
	ReferenceCounted& operator=(const ReferenceCounted&) { return *this; }

	void remember() override { ++nbReference; }
	void forget() override
	{
		if (--nbReference == 0)
		{
			beforeDelete();
			delete this;
		}
	}
	int32_t getNbReference() const { return nbReference; }

protected:
	// Called once just before the last reference deletes the object.
	virtual void beforeDelete() {}

private:
	CounterT nbReference{1};
};

using NonAtomicReferenceCounted = ReferenceCounted<int32_t>;
using AtomicReferenceCounted = ReferenceCounted<std::atomic<int32_t>>;

// Base of the views, bitmaps, fonts and timers.
class CBaseObject : public NonAtomicReferenceCounted
{
public:
	~CBaseObject() noexcept override = default;
	virtual CMessageResult notify(CBaseObject* sender, IdStringPtr message)
	{
		(void)sender;
		(void)message;
		return kMessageUnknown;
	}
};

// Holds one reference. Constructing from a raw pointer remembers it, unless
// `remember` is false (adopting the creator's reference).
template <class I>
class SharedPointer
{
public:
	SharedPointer() noexcept = default;
	SharedPointer(I* p, bool remember = true) noexcept : ptr(p)
	{
		if (ptr && remember)
			ptr->remember();
	}
	SharedPointer(const SharedPointer& other) noexcept : SharedPointer(other.ptr) {}
	template <class T>
	SharedPointer(const SharedPointer<T>& other) noexcept : SharedPointer(other.get())
	{
	}
	SharedPointer(SharedPointer&& other) noexcept : ptr(std::exchange(other.ptr, nullptr)) {}
	template <class T>
	SharedPointer(SharedPointer<T>&& other) noexcept : ptr(other.take())
	{
	}
	~SharedPointer() noexcept
	{
		if (ptr)
			ptr->forget();
	}

	SharedPointer& operator=(I* p) noexcept
	{
		if (p != ptr)
		{
			if (p)
				p->remember();
			auto* old = std::exchange(ptr, p);
			if (old)
				old->forget();
		}
		return *this;
	}
	SharedPointer& operator=(const SharedPointer& other) noexcept { return *this = other.ptr; }
	SharedPointer& operator=(SharedPointer&& other) noexcept
	{
		if (this != &other)
		{
			auto* old = std::exchange(ptr, std::exchange(other.ptr, nullptr));
			if (old)
				old->forget();
		}
		return *this;
	}

	I* get() const noexcept { return ptr; }
	I* operator->() const noexcept { return ptr; }
	I& operator*() const noexcept { return *ptr; }
	operator I*() const noexcept { return ptr; }

	template <class T>
	T* cast() const
	{
		return dynamic_cast<T*>(ptr);
	}
	// Gives the held reference to the caller.
	I* take() noexcept { return std::exchange(ptr, nullptr); }

private:
	I* ptr{nullptr};
};

// Creates an object and adopts the creator's reference.
template <class I, typename... Args>
inline SharedPointer<I> makeOwned(Args&&... args)
{
	return SharedPointer<I>(new I(std::forward<Args>(args)...), false);
}

// Wraps an existing object, adding a reference.
template <class I>
inline SharedPointer<I> shared(I* p)
{
	return SharedPointer<I>(p);
}

} // namespace VSTGUI
