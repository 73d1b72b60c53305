// How pictures are found and drawn: a file in the resources folder first, then
// the compiled-in table by name without regard to case; twins and strips.
#include "UiTestSupport.h"

#include "ui/lib/cbitmap.h"
#include "ui/lib/resources.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace VSTGUI::test {
namespace {

namespace fs = std::filesystem;

// The file, the table entry and the canvas each have their own colour, so the middle pixel shows
// which source was drawn, or that nothing was.
const CColor kFileColor(200, 30, 30);
const CColor kTableColor(30, 30, 200);
const CColor kCanvas(10, 200, 10);

class BitmapLoading : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// mkdtemp rewrites the trailing XXXXXX in place, so the pattern must be a writable array.
		// It returns null on failure, which stops the test.
		char pattern[] = "/tmp/ui_resources_XXXXXX";
		ASSERT_NE(mkdtemp(pattern), nullptr);
		folder = pattern;
		tablePNG = solidPNG(8, 6, kTableColor);
		// The table stores pointers into tablePNG and garbage, which are fixture members. Both
		// must stay alive while the table is registered, and TearDown unregisters it before the
		// fixture goes away.
		table = {{"KNOB3.PNG", tablePNG.data(), tablePNG.size()},
		         {"BROKEN.PNG", garbage, sizeof(garbage)}};
		setEmbeddedResources(table.data(), table.size());
	}
	void TearDown() override
	{
		// Clearing the folder and the table keeps later tests from finding this fixture's
		// resources.
		setResourceFolder("");
		setEmbeddedResources(nullptr, 0);
		fs::remove_all(folder);
	}
	void writeFile(const std::string& name, const std::vector<unsigned char>& bytes)
	{
		std::ofstream out(folder / name, std::ios::binary);
		out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
	}
	// Draws the bitmap over the canvas colour and reads the middle pixel.
	static CColor drawnColor(CBitmap& bitmap, double scale = 1.)
	{
		// The context is 8 x 6 at the given scale, the same logical size as both test PNGs.
		auto context = COffscreenContext::create(CPoint(8, 6), scale);
		context->setFillColor(kCanvas);
		context->drawRect(CRect(0, 0, 8, 6), kDrawFilled);
		bitmap.draw(context, CRect(0, 0, 8, 6));
		return context->getPointColor(CPoint(4, 3));
	}

	fs::path folder;
	std::vector<unsigned char> tablePNG;
	// These bytes open like a PNG but cannot be decoded. They back the "an undecodable resource"
	// case.
	unsigned char garbage[16] = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
	std::vector<EmbeddedResource> table;
};

TEST_F(BitmapLoading, FolderFileFirstThenTableByNameIgnoringCase)
{
	enum class File
	{
		None,
		Valid,
		Corrupt,
		Empty
	};
	struct Case
	{
		const char* what;
		bool folderSet;
		File file;
		const char* name;
		bool loads;
		CColor expected;
	};
	// The folder holds a lower-case knob3.png, while the table entry is KNOB3.PNG. A table name
	// must match in full, ignoring case, so "knob3.pn" finds nothing.
	const Case cases[] = {
	    {"a file in the folder wins over the table", true, File::Valid, "knob3.png", true, kFileColor},
	    {"lower-case path finds the upper-case resource", true, File::None, "knob3.png", true, kTableColor},
	    {"mixed case finds it too", true, File::None, "Knob3.PNG", true, kTableColor},
	    {"a corrupt file falls back to the table", true, File::Corrupt, "knob3.png", true, kTableColor},
	    {"an empty file falls back to the table", true, File::Empty, "knob3.png", true, kTableColor},
	    {"no folder set: the table", false, File::Valid, "knob3.png", true, kTableColor},
	    {"neither file nor resource: nothing", true, File::None, "missing.png", false, kCanvas},
	    {"an undecodable resource: nothing", true, File::None, "broken.png", false, kCanvas},
	    {"a name that only starts like a resource", true, File::None, "knob3.pn", false, kCanvas},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.what);
		// Each case starts with no folder file, so a file written for one case cannot leak into
		// the next. Removing a file that does not exist is harmless.
		fs::remove(folder / "knob3.png");
		if (c.file == File::Valid)
			writeFile("knob3.png", solidPNG(8, 6, kFileColor));
		else if (c.file == File::Corrupt)
			writeFile("knob3.png", {0x89, 'P', 'N', 'G', 0, 0, 0, 0});
		else if (c.file == File::Empty)
			writeFile("knob3.png", {});
		// An empty folder string means no folder is searched, so even a valid file is ignored.
		setResourceFolder(c.folderSet ? folder.string() : "");

		CBitmap bitmap(CResourceDescription(c.name));
		EXPECT_EQ(bitmap.isLoaded(), c.loads);
		// A bitmap that failed to load reports a size of 0 x 0.
		EXPECT_EQ(bitmap.getWidth(), c.loads ? 8. : 0.);
		EXPECT_EQ(bitmap.getHeight(), c.loads ? 6. : 0.);
		const CColor drawn = drawnColor(bitmap);
		// When nothing loads, the draw leaves the canvas colour.
		EXPECT_TRUE(near(drawn, c.expected)) << describe(drawn);
	}
}

TEST_F(BitmapLoading, DoubleResolutionTwinIsDrawnAtScaleTwo)
{
	const CColor twinColor(240, 200, 0);
	// A 16 x 12 image at scale factor 2 exactly doubles the 8 x 6 table image, so it is accepted
	// as the high-resolution twin.
	auto twinPNG = solidPNG(16, 12, twinColor);
	CBitmap bitmap(CResourceDescription("knob3.png"));
	auto twin = createPlatformBitmapFromPNG(twinPNG.data(), twinPNG.size());
	ASSERT_TRUE(twin);
	twin->setScaleFactor(2.);
	ASSERT_TRUE(bitmap.addBitmap(twin));
	// Adding the twin does not change the logical width.
	EXPECT_EQ(bitmap.getWidth(), 8.);
	EXPECT_TRUE(near(drawnColor(bitmap, 1.), kTableColor));
	// At scale 2 the twin is drawn instead of the 1x image.
	EXPECT_TRUE(near(drawnColor(bitmap, 2.), twinColor));

	// A twin that is not exactly twice the size is refused.
	auto wrongPNG = solidPNG(15, 12, twinColor);
	auto wrong = createPlatformBitmapFromPNG(wrongPNG.data(), wrongPNG.size());
	wrong->setScaleFactor(2.);
	CBitmap other(CResourceDescription("knob3.png"));
	EXPECT_FALSE(other.addBitmap(wrong));
	// The refused twin leaves only the original representation.
	EXPECT_EQ(other.getNumRepresentations(), 1u);
}

// A strip of frames draws one frame, clipped to its cell, with nothing of the
// neighbouring frames at the cell's edges, at both scales and with or without
// a double-resolution twin.
TEST_F(BitmapLoading, StripDrawsOnlyTheChosenFrame)
{
	const std::vector<CColor> frames = {CColor(255, 0, 0), CColor(0, 255, 0), CColor(0, 0, 255)};
	// Three 10 x 10 frames stacked vertically give a 30-unit-tall strip. The twin has the same
	// layout at 20 x 20 per frame.
	auto single = stripPNG(10, 10, frames);
	auto twinBytes = stripPNG(20, 20, frames);
	struct Case
	{
		double scale;
		bool withTwin;
	};
	// Scale 1 with a twin checks that the 1x image is still used when a 2x one exists.
	for (const auto& c : {Case{1., false}, Case{2., false}, Case{2., true}, Case{1., true}})
	{
		SCOPED_TRACE("scale " + std::to_string(c.scale) + (c.withTwin ? " with twin" : " without twin"));
		CBitmap strip(createPlatformBitmapFromPNG(single.data(), single.size()));
		if (c.withTwin)
		{
			auto twin = createPlatformBitmapFromPNG(twinBytes.data(), twinBytes.size());
			twin->setScaleFactor(2.);
			ASSERT_TRUE(strip.addBitmap(twin));
		}
		EXPECT_EQ(strip.getHeight(), 30.);
		auto context = COffscreenContext::create(CPoint(30, 30), c.scale);
		// Frame 1 into a cell at (10, 10).
		strip.draw(context, CRect(10, 10, 20, 20), CPoint(0, 10));
		// s converts logical coordinates to device pixels, so at scale 2 the cell covers pixels 20
		// to 39.
		const int s = static_cast<int>(c.scale);
		// A tolerance of 0 requires every pixel in the cell to be exactly frame 1's colour, with
		// no blending from frames 0 or 2.
		for (int y = 10 * s; y < 20 * s; ++y)
			for (int x = 10 * s; x < 20 * s; ++x)
				ASSERT_TRUE(near(context->getPixel(x, y), frames[1], 0))
				    << x << "," << y << " " << describe(context->getPixel(x, y));
		// Outside the cell nothing is drawn.
		for (int i = 0; i < 30 * s; ++i)
		{
			// The offscreen context starts transparent, so alpha 0 on the row or column just
			// outside each cell edge proves nothing spilled over.
			ASSERT_EQ(context->getPixel(i, 10 * s - 1).alpha, 0) << i;
			ASSERT_EQ(context->getPixel(i, 20 * s).alpha, 0) << i;
			ASSERT_EQ(context->getPixel(10 * s - 1, i).alpha, 0) << i;
			ASSERT_EQ(context->getPixel(20 * s, i).alpha, 0) << i;
		}
	}
}

TEST_F(BitmapLoading, EmptyBitmapDrawsNothingAndDoesNotCrash)
{
	// This bitmap has a size but no pixel data, so it reports a width of 20 while isLoaded is
	// false.
	CBitmap empty(20, 10);
	EXPECT_FALSE(empty.isLoaded());
	EXPECT_EQ(empty.getWidth(), 20.);
	auto context = COffscreenContext::create(CPoint(20, 10), 2.);
	empty.draw(context, CRect(0, 0, 20, 10));
	// Drawing a null bitmap must also leave the context untouched.
	context->drawBitmap(nullptr, CRect(0, 0, 20, 10));
	EXPECT_EQ(context->getPixel(5, 5).alpha, 0);
	// No PNG bytes produce no platform bitmap.
	EXPECT_FALSE(createPlatformBitmapFromPNG(nullptr, 0));
}

} // namespace
} // namespace VSTGUI::test
