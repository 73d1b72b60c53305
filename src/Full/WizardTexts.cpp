/*
 * Holds the wizard's fixed texts as plain C strings: the licence agreement, the description of the
 * other product and its web address. Each string is one constant pointer to constant characters,
 * defined once here and declared extern in the header. Including that header first matters: a
 * const object at namespace scope has internal linkage unless an extern declaration is already in
 * view, so without it no other file could link against these names. The strings are read-only
 * data, built at compile time, with nothing to initialise at run time.
 */
#include "src/Full/WizardTexts.h"

namespace wizard_texts {

// One string built from adjacent literals that the compiler joins. A blank line separates
// sections, and the text ends without a line end. Sections 7 and 10 describe what the program
// does: it needs administrator rights, registers an uninstaller and opens a web page only from the
// last page's button. A change to any of these should be matched here.
const char* const kLicenceAgreement =
    "HALLMERE NUVO 2.2 END-USER LICENSE AGREEMENT\n"
    "Version 2.2\n"
    "Date: 2026-12-01\n"
    "\n"
    "Please read this agreement before installing Hallmere NUVO 2.2 (\"the Software\"). By ticking "
    "\"I agree.\" and installing the Software you accept the terms below.\n"
    "\n"
    "1. LICENSE\n"
    "The Software is free software: you can redistribute it and/or modify it under the terms of the GNU "
    "General Public License as published by the Free Software Foundation, either version 3 of the License, "
    "or (at your option) any later version. The plug-in builds on the VST 3 SDK, which is licensed to you "
    "under the same license.\n"
    "\n"
    "2. PERMITTED USE\n"
    "You may install and use the Software on any number of computers, for personal and commercial music "
    "production alike. Audio that you create or process with the Software belongs to you; no royalties or "
    "credits are owed for it.\n"
    "\n"
    "3. SOURCE CODE\n"
    "If you convey the Software or a modified version of it, you must make the corresponding source code "
    "available under the same license, keep all copyright and license notices intact and state the changes "
    "you have made.\n"
    "\n"
    "4. TRADEMARKS\n"
    "The names Corvane, Hallmere and Versewell are trademarks of their owners. This agreement grants no "
    "right to use them, except to describe the origin of the Software truthfully.\n"
    "\n"
    "5. NO WARRANTY\n"
    "THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR IMPLIED, INCLUDING BUT NOT "
    "LIMITED TO THE WARRANTIES OF MERCHANTABILITY AND FITNESS FOR A PARTICULAR PURPOSE. THE ENTIRE RISK AS TO "
    "THE QUALITY AND PERFORMANCE OF THE SOFTWARE IS WITH YOU.\n"
    "\n"
    "6. LIMITATION OF LIABILITY\n"
    "IN NO EVENT SHALL THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY DAMAGES, INCLUDING LOST DATA, LOST "
    "RECORDINGS OR INTERRUPTED SESSIONS, ARISING OUT OF THE USE OR INABILITY TO USE THE SOFTWARE, EVEN IF "
    "ADVISED OF THE POSSIBILITY OF SUCH DAMAGES.\n"
    "\n"
    "7. INSTALLATION\n"
    "The installer places the plug-in in the system's VST 3 folder and registers an uninstaller. It needs "
    "administrator rights to do so. Close your audio programs before installing; a host that keeps the "
    "plug-in open can keep the installation from completing.\n"
    "\n"
    "8. TERMINATION\n"
    "Your rights under this agreement end automatically if you fail to comply with the license in section 1. "
    "To stop using the Software, run the uninstaller and delete any copies.\n"
    "\n"
    "9. UPDATES\n"
    "Installing a newer version replaces this one, including its uninstaller. Your projects keep their settings: "
    "the plug-in's parameter and class identifiers stay the same across versions, so saved sessions and "
    "automation load as before.\n"
    "\n"
    "10. PRIVACY\n"
    "The Software does not collect or transmit any data. The installer opens a web page only when you press "
    "its button on the last page.\n"
    "\n"
    "11. GENERAL\n"
    "This agreement is the complete agreement between you and Corvane about the Software. If a provision is "
    "held unenforceable, the remaining provisions stay in effect.";

// Two sentences on one line with no line end, so the string can be shown in a single static text
// as it stands.
const char* const kVersewellBlurb =
    "The Versewell Dictionary is a rhyming dictionary and thesaurus made for songwriters. Find rhymes, near "
    "rhymes and synonyms for every line while you write your lyrics.";

// The other product's address was never published with the installer's texts: a reserved
// example domain stands in for it.
const char* const kVersewellUrl = "https://versewell.example/";

}  // namespace wizard_texts
