// Text through Pango: the library font "~ NormalFont" is Arial 12 drawn with a
// metric-compatible face, and rectangle text is placed by its alignment.
#include "UiTestSupport.h"

#include <gtest/gtest.h>

namespace VSTGUI::test {
namespace {

// The extent of the pixels that differ from transparent, in device pixels.
CRect inkBounds(const COffscreenContext& context)
{
	CRect ink(1e9, 1e9, -1e9, -1e9);
	for (int y = 0; y < context.getPixelHeight(); ++y)
		for (int x = 0; x < context.getPixelWidth(); ++x)
			if (context.getPixel(x, y).alpha > 40)
			{
				ink.left = std::min<CCoord>(ink.left, x);
				ink.top = std::min<CCoord>(ink.top, y);
				ink.right = std::max<CCoord>(ink.right, x + 1);
				ink.bottom = std::max<CCoord>(ink.bottom, y + 1);
			}
	return ink;
}

TEST(TextDrawing, NormalFontHasArialMetrics)
{
	auto context = COffscreenContext::create(CPoint(100, 20));
	context->setFont(lookupLibraryFont("~ NormalFont"));
	// Arial's digits advance 1139/2048 em: 6.674 at 12 px. A wider stand-in face
	// (DejaVu Sans: 7.63) would move every centred value field.
	EXPECT_NEAR(context->getStringWidth("0123456789"), 10 * 1139. / 2048. * 12., 0.05);
	EXPECT_EQ(context->getStringWidth(""), 0.);
	EXPECT_EQ(kNormalFont->getName(), "Arial");
	EXPECT_EQ(kNormalFont->getSize(), 12.);
	EXPECT_EQ(lookupLibraryFont("~ NormalFont"), kNormalFont);
	EXPECT_EQ(lookupLibraryFont("NormalFont"), nullptr);
}

TEST(TextDrawing, AlignmentPlacesTextInItsRectangle)
{
	struct Case
	{
		CHoriTxtAlign align;
		const char* name;
	};
	for (double scale : {1., 2.})
	{
		for (const auto& c : {Case{kLeftText, "left"}, Case{kCenterText, "center"}, Case{kRightText, "right"}})
		{
			SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(scale));
			auto context = COffscreenContext::create(CPoint(80, 20), scale);
			context->setFont(kNormalFont);
			context->setFontColor(kWhiteCColor);
			context->drawString("HHHH", CRect(0, 0, 80, 20), c.align);
			const CRect ink = inkBounds(*context);
			const double width = context->getStringWidth("HHHH") * scale;
			const double s = scale;
			// Capitals centred vertically: the ink (cap height about 8.6 px) sits
			// around the middle row.
			EXPECT_NEAR((ink.top + ink.bottom) / 2., 10. * s, 1. * s);
			EXPECT_NEAR(ink.getHeight(), 8.6 * s, 1.5 * s);
			if (c.align == kLeftText)
				EXPECT_NEAR(ink.left, 0., 2. * s);
			else if (c.align == kRightText)
				EXPECT_NEAR(ink.right, 80. * s, 2. * s);
			else
				EXPECT_NEAR((ink.left + ink.right) / 2., 40. * s, 1. * s);
			EXPECT_LE(ink.getWidth(), width + 1.);
		}
	}
}

// A sheet for looking at: value fields as the editor shows them, at both scales.
TEST(TextDrawing, WritesSampleSheet)
{
	for (double scale : {1., 2.})
	{
		auto context = COffscreenContext::create(CPoint(220, 70), scale);
		context->setFillColor(CColor(39, 39, 39));
		context->drawRect(CRect(0, 0, 220, 70), kDrawFilled);
		context->setFont(kNormalFont);
		context->setFillColor(CColor(214, 214, 214));
		context->drawRect(CRect(10, 10, 60, 30), kDrawFilled);
		context->setFontColor(CColor(39, 39, 39));
		context->drawString("2.40 s", CRect(10, 10, 60, 30));
		context->setFillColor(CColor(64, 64, 64));
		auto path = context->createRoundRectGraphicsPath(CRect(70, 10, 125, 30), 6);
		context->drawGraphicsPath(path, CDrawContext::kPathFilled);
		context->setFontColor(kWhiteCColor);
		context->drawString("1/16", CRect(70, 10, 125, 30));
		context->drawString("Left", CRect(135, 10, 210, 30), kLeftText);
		context->drawString("Right", CRect(135, 40, 210, 60), kRightText);
		context->setFontColor(CColor(180, 180, 180));
		context->drawString("Decay Time 100 %", CRect(10, 40, 125, 60));
		EXPECT_TRUE(context->writePNG(outputPath("text_sheet", scale)));
	}
}

} // namespace
} // namespace VSTGUI::test
