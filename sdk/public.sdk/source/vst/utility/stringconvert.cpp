/*
 * Converts between UTF-8 and UTF-16 by decoding each input into code points and encoding them
 * again. Malformed input never stops the conversion: each bad byte of UTF-8, and each unpaired
 * surrogate of UTF-16, becomes one U+FFFD.
 */
#include "public.sdk/source/vst/utility/stringconvert.h"

namespace VST3 {
namespace StringConvert {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Picks the encoded length from the code point's range; U+20AC, for example, takes the three-byte
// branch and gives E2 82 AC.
void appendUTF8 (std::string& out, char32_t c)
{
	if (c < 0x80)
		out += static_cast<char> (c);
	else if (c < 0x800)
	{
		out += static_cast<char> (0xC0 | (c >> 6));
		out += static_cast<char> (0x80 | (c & 0x3F));
	}
	else if (c < 0x10000)
	{
		out += static_cast<char> (0xE0 | (c >> 12));
		out += static_cast<char> (0x80 | ((c >> 6) & 0x3F));
		out += static_cast<char> (0x80 | (c & 0x3F));
	}
	else
	{
		out += static_cast<char> (0xF0 | (c >> 18));
		out += static_cast<char> (0x80 | ((c >> 12) & 0x3F));
		out += static_cast<char> (0x80 | ((c >> 6) & 0x3F));
		out += static_cast<char> (0x80 | (c & 0x3F));
	}
}

// Code points above the basic plane become a surrogate pair: U+1F600 minus 0x10000 is 0xF600,
// giving D83D and DE00.
void appendUTF16 (std::u16string& out, char32_t c)
{
	if (c < 0x10000)
		out += static_cast<char16_t> (c);
	else
	{
		c -= 0x10000;
		out += static_cast<char16_t> (0xD800 | (c >> 10));
		out += static_cast<char16_t> (0xDC00 | (c & 0x3FF));
	}
}

std::string fromUTF16 (const char16_t* str, size_t length)
{
	std::string out;
	for (size_t i = 0; i < length; ++i)
	{
		char32_t c = str[i];
		// A high surrogate joins the next unit only when that unit is a low surrogate; otherwise
		// it, or a lone low surrogate, falls to U+FFFD below.
		if (c >= 0xD800 && c < 0xDC00 && i + 1 < length && str[i + 1] >= 0xDC00 && str[i + 1] < 0xE000)
			c = 0x10000 + ((c - 0xD800) << 10) + (str[++i] - 0xDC00);
		else if (c >= 0xD800 && c < 0xE000)
			c = kReplacement;
		appendUTF8 (out, c);
	}
	return out;
}

} // namespace

std::u16string convert (const std::string& utf8Str)
{
	std::u16string out;
	const auto* bytes = reinterpret_cast<const unsigned char*> (utf8Str.data ());
	const size_t size = utf8Str.size ();
	for (size_t i = 0; i < size;)
	{
		const unsigned char lead = bytes[i];
		// The lead byte gives the number of continuation bytes; a stray continuation byte or a
		// byte of 0xF8 or more yields -1.
		int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
		// A sequence cut off by the end of the text is replaced, as is a bad lead byte.
		if (extra < 0 || i + static_cast<size_t> (extra) >= size)
		{
			appendUTF16 (out, kReplacement);
			++i;
			continue;
		}
		char32_t c = extra == 0 ? lead : extra == 1 ? (lead & 0x1F) : extra == 2 ? (lead & 0x0F) : (lead & 0x07);
		bool valid = true;
		for (int k = 1; k <= extra; ++k)
		{
			if ((bytes[i + k] & 0xC0) != 0x80)
			{
				valid = false;
				break;
			}
			c = (c << 6) | (bytes[i + k] & 0x3F);
		}
		// On any failure only the lead byte is consumed, so the following bytes are examined again
		// as possible lead bytes.
		if (!valid || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000))
		{
			appendUTF16 (out, kReplacement);
			++i;
			continue;
		}
		appendUTF16 (out, c);
		i += static_cast<size_t> (extra) + 1;
	}
	return out;
}

std::string convert (const std::u16string& str)
{
	return fromUTF16 (str.data (), str.size ());
}

std::string convert (const Steinberg::char16* str, int32_t max)
{
	if (!str)
		return {};
	size_t length = 0;
	// Stops at the first NUL or after max units, whichever comes first, so a full buffer without a
	// terminator is still bounded.
	while (static_cast<int32_t> (length) < max && str[length] != 0)
		++length;
	return fromUTF16 (reinterpret_cast<const char16_t*> (str), length);
}

} // namespace StringConvert
} // namespace VST3
