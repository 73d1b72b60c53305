// The view factory: one creator per class, applied with its base classes' creators in turn;
// registration from static initialisers; unknown classes and broken chains are logged.
#include "tests/ui/uidescription/DescriptionTestSupport.h"
#include "tests/ui/uidescription/StaticRegistrationCreator.h"
#include "ui/lib/cview.h"
#include "ui/lib/cviewcontainer.h"
#include "ui/uidescription/uiattributes.h"
#include "ui/uidescription/uiviewfactory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace VSTGUI;

// Records its apply calls and answers with `applyResult`.
class RecordingCreator : public ViewCreatorAdapter
{
public:
	// The constructor registers the creator, and the destructor unregisters it, so the factory
	// knows this creator for exactly as long as the object lives. `base` is kept as a raw pointer,
	// not copied, so the caller's string must outlive the creator; every caller here passes a
	// literal or nullptr.
	RecordingCreator(std::string viewName, const char* baseName, std::vector<std::string>& record, bool result = true)
	: name(std::move(viewName)), base(baseName), calls(record), applyResult(result)
	{
		UIViewFactory::registerViewCreator(*this);
	}
	~RecordingCreator() override { UIViewFactory::unregisterViewCreator(*this); }

	IdStringPtr getViewName() const override { return name.c_str(); }
	IdStringPtr getBaseViewName() const override { return base; }
	CView* create(const UIAttributes&, const IUIDescription*) const override { return new CView(CRect(0, 0, 10, 10)); }
	// Each apply appends this creator's name to the shared record before answering, so the record
	// shows the order in which the factory walked the chain.
	bool apply(CView*, const UIAttributes&, const IUIDescription*) const override
	{
		calls.push_back(name);
		return applyResult;
	}

private:
	std::string name;
	const char* base;
	// The record is held by reference, so the vector must outlive the creator; every test declares
	// it before its creators, so it is destroyed after them.
	std::vector<std::string>& calls;
	bool applyResult;
};

// Origin 5,6 with size 30,40 gives the rect (5, 6, 35, 46) once the CView creator applies them.
// Every view made here starts as (0, 0, 10, 10) from create, so that rect also shows whether
// CView's apply ran.
UIAttributes viewOf(const std::string& className)
{
	UIAttributes attributes;
	attributes.setAttribute("class", className);
	attributes.setAttribute("origin", "5, 6");
	attributes.setAttribute("size", "30, 40");
	return attributes;
}

// Views are released with forget rather than delete.
struct Released
{
	void operator()(CView* view) const
	{
		if (view)
			view->forget();
	}
};
using ViewPtr = std::unique_ptr<CView, Released>;

TEST(UIViewFactory, AppliesTheClassThenEachBaseUpToCView)
{
	std::vector<std::string> calls;
	RecordingCreator middle("TestMiddle", "CView", calls);
	RecordingCreator derived("TestDerived", "TestMiddle", calls);

	const UIViewFactory factory;
	ViewPtr view(factory.createView(viewOf("TestDerived"), nullptr));
	ASSERT_TRUE(view);
	// Only two names are recorded because the final "CView" step belongs to the library's own
	// creator, which does not record.
	EXPECT_EQ(calls, (std::vector<std::string>{"TestDerived", "TestMiddle"}));
	// "CView" came last: it placed the view.
	EXPECT_EQ(view->getViewSize(), CRect(5, 6, 35, 46));
	EXPECT_STREQ(factory.getViewName(view.get()), "TestDerived");

	// Attributes applied later (a template include) go through the same chain.
	calls.clear();
	UIAttributes moved;
	moved.setAttribute("origin", "1, 2");
	// Only origin is given, so the size stays 30 by 40 and the rect becomes 1,2 to 31,42.
	EXPECT_TRUE(factory.applyAttributeValues(view.get(), moved, nullptr));
	EXPECT_EQ(calls, (std::vector<std::string>{"TestDerived", "TestMiddle"}));
	EXPECT_EQ(view->getViewSize(), CRect(1, 2, 31, 42));
}

TEST(UIViewFactory, AnApplyThatRefusesStopsTheChain)
{
	uidesctest::LogCapture log;
	std::vector<std::string> calls;
	RecordingCreator base("TestRefusingBase", "CView", calls, false);
	RecordingCreator derived("TestAboveRefusing", "TestRefusingBase", calls);

	ViewPtr view(UIViewFactory().createView(viewOf("TestAboveRefusing"), nullptr));
	ASSERT_TRUE(view);
	EXPECT_EQ(calls, (std::vector<std::string>{"TestAboveRefusing", "TestRefusingBase"}));
	// The base refused, so CView's apply never ran, and the view keeps the 10 by 10 rect from
	// create.
	EXPECT_EQ(view->getViewSize(), CRect(0, 0, 10, 10)) << "CView's attributes must not be applied";
	EXPECT_TRUE(log.contains("TestRefusingBase")) << log.joined();
}

TEST(UIViewFactory, BrokenChainsAndUnknownClassesAreLogged)
{
	uidesctest::LogCapture log;
	std::vector<std::string> calls;
	RecordingCreator orphan("TestOrphan", "NoSuchBase", calls);
	RecordingCreator circleA("TestCircleA", "TestCircleB", calls);
	RecordingCreator circleB("TestCircleB", "TestCircleA", calls);
	const UIViewFactory factory;

	// The orphan's create still succeeds, so a view is expected even though the chain stops at the
	// unknown base.
	ViewPtr view(factory.createView(viewOf("TestOrphan"), nullptr));
	EXPECT_TRUE(view);
	EXPECT_TRUE(log.contains("unknown base class \"NoSuchBase\"")) << log.joined();

	// TestCircleA's base is B and B's base is A; the call must end rather than loop, and the log
	// must mention the circle.
	ViewPtr circling(factory.createView(viewOf("TestCircleA"), nullptr));
	EXPECT_TRUE(circling);
	EXPECT_TRUE(log.contains("circle")) << log.joined();

	// An unknown class yields nullptr rather than a plain view.
	EXPECT_EQ(factory.createView(viewOf("CNoSuchView"), nullptr), nullptr);
	EXPECT_TRUE(log.contains("unknown view class \"CNoSuchView\"")) << log.joined();
}

TEST(UIViewFactory, WithoutAClassItMakesAContainer)
{
	UIAttributes attributes;
	attributes.setAttribute("size", "20, 20");
	// No "class" attribute is set, so the factory is expected to build a view container.
	ViewPtr view(UIViewFactory().createView(attributes, nullptr));
	ASSERT_TRUE(view);
	EXPECT_NE(view->asViewContainer(), nullptr);
}

TEST(UIViewFactory, ASecondCreatorForANameIsRefusedAndUnregisteringOnlyRemovesItsOwn)
{
	uidesctest::LogCapture log;
	const IViewCreator* builtIn = UIViewFactory::getViewCreator("CView");
	ASSERT_NE(builtIn, nullptr);
	std::vector<std::string> calls;
	{
		// The inner scope destroys the impostor before the check after it, so that check sees what
		// its unregistering left behind.
		RecordingCreator impostor("CView", nullptr, calls);
		EXPECT_EQ(UIViewFactory::getViewCreator("CView"), builtIn);
		EXPECT_TRUE(log.contains("already registered")) << log.joined();
	}
	EXPECT_EQ(UIViewFactory::getViewCreator("CView"), builtIn) << "the impostor's unregistering removed CView";
}

TEST(UIViewFactory, ACreatorRegisteredByAStaticInitialiserOfAnotherFileIsThere)
{
	EXPECT_TRUE(uidesctest::staticRegistrationRan());
	ASSERT_NE(UIViewFactory::getViewCreator(uidesctest::kStaticallyRegisteredView), nullptr);
	ViewPtr view(UIViewFactory().createView(viewOf(uidesctest::kStaticallyRegisteredView), nullptr));
	ASSERT_TRUE(view);
	// Same origin and size arithmetic as above, so this creator's chain also reached CView.
	EXPECT_EQ(view->getViewSize(), CRect(5, 6, 35, 46));
	// The library's own creators are there beside it.
	EXPECT_NE(UIViewFactory::getViewCreator("CViewContainer"), nullptr);
}

} // namespace
